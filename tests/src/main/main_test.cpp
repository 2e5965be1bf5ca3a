/*
 * Starts the main scene on its solo, client and dedicated server roads and checks what the first
 * step leaves in the tree and how the scene answers afterwards. A test that needs the scene builds
 * a Partida, sets its arguments and files, and only then calls comecar, since that call installs
 * the scene and runs one step. Later events come as signals emitted by hand on the event bus, the
 * login screen or the transport, or as keys fed to the input hub and followed by passos. The
 * hosting tests listen on a free local port, and one of them joins a raw client to the server
 * inside the same process.
 */
#include "src/main/main.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/net/net_host.hpp"
#include "engine/os/files.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/character_class.hpp"
#include "src/core/acoes.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/main/singletons.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/ui/updates/update_gate.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/lighting/map_lighting.hpp"
#include "tests/src/main/partida.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using engine::Variant;
using teste::Partida;

// The world, the map container inside it and the UI layer exist after the first step even on the
// client road, where no map is loaded yet.
TEST(Main, has_the_scene_contract) {
    Partida p;
    Main* m = p.comecar(Estrada::CLIENTE);
    ASSERT_NE(m->world(), nullptr);
    ASSERT_NE(m->map_container(), nullptr);
    EXPECT_EQ(m->map_container()->get_parent(), m->world());
    EXPECT_NE(m->ui(), nullptr);
}

// The solo road needs no login: a single step leaves the map loaded, the mage chosen and the local
// player standing in the world.
TEST(Main, solo_road_plays_on_the_starting_map_with_the_mage) {
    Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    GameMap* mapa = p.mapa();
    ASSERT_NE(mapa, nullptr);
    // The log keeps only lines above INFO level, so empty means no warning or error. The streamed
    // front() is evaluated only when the check fails, which is when the log has a first line to
    // show.
    EXPECT_TRUE(p.log.empty()) << p.log.front();
    EXPECT_EQ(mapa->get_parent(), m->map_container());
    EXPECT_EQ(mapa->get_name(), "mundo");
    EXPECT_TRUE(GameState::de(*m)->is_playing());
    // The role is static and outlives the tree, so Partida's destructor sets it back to SOZINHO;
    // otherwise a server test could leave its role to the next one.
    EXPECT_EQ(Papel::atual(), Papel::Qual::SOZINHO);
    const auto& classe = GameState::de(*m)->selected_class;
    ASSERT_NE(classe, nullptr);
    EXPECT_EQ(classe->resource_path(), "data/classes/mage");
    // The local player stands on the spawn cell as a mage with its kit, and
    // the window looks through its camera inside the map's limits.
    Player* jogador = m->jogador();
    ASSERT_NE(jogador, nullptr);
    EXPECT_EQ(GameState::de(*m)->local_player(), jogador);
    EXPECT_EQ(jogador->get_parent(), m->world());
    EXPECT_TRUE(jogador->controle_local());
    EXPECT_EQ(jogador->current_tile(), Grid::celula_de(mapa->get_spawn_position()));
    EXPECT_EQ(Grid::mapa_de(jogador), mapa) << "the body walks the starting map's grid";
    EXPECT_EQ(jogador->character_class_data, classe);
    EXPECT_TRUE(jogador->kit_inicial_recebido());
    EXPECT_FALSE(jogador->inventory()->to_save().empty());
    ASSERT_NE(m->camera(), nullptr);
    EXPECT_EQ(m->camera(), jogador->camera());
    EXPECT_EQ(m->camera()->get_limits(), mapa->get_camera_bounds());
    // The map is lit, torches and all, and its gates lead somewhere.
    auto* luz = mapa->get_node_as<MapLighting>(MapLighting::NOME);
    ASSERT_NE(luz, nullptr);
    EXPECT_GT(luz->quantas_tochas(), 0);
    auto* tunel = mapa->get_node_as<MapGate>("TunelNorte");
    ASSERT_NE(tunel, nullptr);
    EXPECT_TRUE(tunel->has_meta("_viagem_conectada"));
}

// The server core runs in every role that plays: in a solo game it is
// "Servidor" under the main scene, the transport's social road reaches it,
// and it writes none of the dedicated server's files.
TEST(Main, the_solo_game_runs_the_server_core_and_writes_none_of_its_files) {
    Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    // dynamic_cast of a null pointer gives null, so the assertion below catches both a missing
    // node and a node of another type.
    auto* servidor = dynamic_cast<Servidor*>(m->get_node_or_null(Servidor::NOME));
    ASSERT_NE(servidor, nullptr);
    EXPECT_EQ(servidor->get_parent(), m);
    EXPECT_TRUE(servidor->servindo());
    EXPECT_FALSE(servidor->dedicado());
    EXPECT_EQ(servidor->mundo(), m->world());
    Rede* rede = Rede::de(*m);
    ASSERT_TRUE(rede->tratar_social);
    rede->pedir_social({{"o_que", "amigos"}});  // peer 1 has no session: nothing happens
    // Runs 120 physics steps, so the checks below cover the core at work and not just its start.
    p.passos(2 * 60);
    EXPECT_TRUE(servidor->peers_com_sessao().empty());
    // The temporary folder is the fake system's user data folder, the same root under which the
    // dedicated server test places its account store.
    EXPECT_FALSE(engine::files::exists(p.pasta.path() / Persistencia::PASTA)) << "no store, no portal status file";
    EXPECT_TRUE(p.log.empty()) << p.log.front();
}

// Only the local player's talks are answered, and only a villager's
// greeting shows as a notice; merchants and the banker open their panels.
TEST(Main, talking_to_a_villager_shows_its_greeting) {
    Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    ASSERT_NE(p.mapa(), nullptr);
    EventBus* bus = EventBus::de(*m);
    std::vector<std::string> avisos;
    bus->aviso_pedido.connect([&](const std::string& a) { avisos.push_back(a); });
    // Two bare nodes act as the bodies. Registering the first one replaces the mage that the solo
    // road had registered, so the talks below are judged against this node.
    auto* jogador = m->world()->add_child(std::make_unique<engine::Node2D>("Jogador"));
    auto* outro = m->world()->add_child(std::make_unique<engine::Node2D>("Outro"));
    GameState::de(*m)->register_local_player(jogador);
    auto* anciao = p.mapa()->get_node_as<engine::Node>("Anciao");
    ASSERT_NE(anciao, nullptr);

    bus->npc_interacted.emit(anciao, outro);
    EXPECT_TRUE(avisos.empty()) << "another body's talk";
    bus->npc_interacted.emit(p.mapa()->get_node_as<engine::Node>("Mercador"), jogador);
    bus->npc_interacted.emit(p.mapa()->get_node_as<engine::Node>("Banqueiro"), jogador);
    // The gate is a node of the map like the villagers, but it has no greeting to show, so it must
    // stay as silent as the merchant and the banker.
    bus->npc_interacted.emit(p.mapa()->get_node_as<engine::Node>("TunelNorte"), jogador);
    EXPECT_TRUE(avisos.empty());
    bus->npc_interacted.emit(anciao, jogador);
    // Comparing the whole list proves that exactly one notice came out of the five talks, made of
    // the speaker's name, a colon and the greeting.
    EXPECT_EQ(avisos, (std::vector<std::string>{
                          "Village Elder: Welcome, traveller. The desert tombs to the south hold great danger."}));
}

// Above ground the view has the whole map; underground it keeps to the
// region the local player is in, and follows it from region to region.
TEST(Main, camera_sectors_follow_the_local_player_underground) {
    Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    GameMap* mapa = p.mapa();
    ASSERT_NE(mapa, nullptr);
    engine::Camera2D* camera = m->camera();
    ASSERT_NE(camera, nullptr);
    EventBus* bus = EventBus::de(*m);
    auto* jogador = m->world()->add_child(std::make_unique<engine::Node2D>("Jogador"));
    auto* outro = m->world()->add_child(std::make_unique<engine::Node2D>("Outro"));
    GameState::de(*m)->register_local_player(jogador);
    // The signal carries a world position, not a cell, so each cell is turned into the point at
    // its centre.
    const auto em = [](int x, int y) { return Grid::centro_de({x, y}); };
    // A rectangle that matches no region of the map. Finding it still in place after a move proves
    // that the limits were not written at all, rather than written again with the same value.
    const engine::Rect2 marca{{1, 2}, {3, 4}};
    // Cells are 48 units wide. This region covers columns 92 to 119 and rows 2 to 55, so it starts
    // at (4416, 96) and measures 1344 by 2592.
    const engine::Rect2 masmorra{{92 * 48.0, 2 * 48.0}, {28 * 48.0, 54 * 48.0}};
    // Starts at row 56, right where the region above ends (2 + 54), with the same columns. Cell
    // (105, 6) is therefore in the first region and (105, 60) in this one.
    const engine::Rect2 camara{{92 * 48.0, 56 * 48.0}, {28 * 48.0, 32 * 48.0}};

    camera->set_limits(marca);
    bus->player_moved.emit(jogador, em(20, 70));  // the desert: still floor 0
    EXPECT_EQ(camera->get_limits(), marca) << "surface regions share one view";
    bus->player_moved.emit(outro, em(105, 6));
    EXPECT_EQ(camera->get_limits(), marca) << "another body's step";
    bus->player_moved.emit(jogador, em(105, 6));
    EXPECT_EQ(camera->get_limits(), masmorra);
    // The marker goes back in while the player is still in the first region: the limits change on
    // entering a region, not on each step inside it.
    camera->set_limits(marca);
    bus->player_moved.emit(jogador, em(100, 10));
    EXPECT_EQ(camera->get_limits(), marca) << "the same underground region";
    bus->player_moved.emit(jogador, em(105, 60));
    EXPECT_EQ(camera->get_limits(), camara);
    // Back on the surface the limits must be the whole map's again; without this the view would
    // stay locked to the last underground region.
    bus->player_moved.emit(jogador, em(20, 77));
    EXPECT_EQ(camera->get_limits(), mapa->get_camera_bounds());
}

// The player walks by keys, and the tomb's stairs take it down into the
// dungeon, where the view keeps to the dungeon's region.
TEST(Main, the_solo_player_walks_by_keys_and_takes_the_stairs_down) {
    Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    Player* jogador = m->jogador();
    ASSERT_NE(jogador, nullptr);
    const engine::Vector2i inicio = jogador->current_tile();
    p.hub->feed(engine::InputEvent::key(7, true));  // "D": right
    // The key counts as held until its release is fed, so the player keeps walking through these
    // 30 steps. The 15 steps after the release let a move already begun come to its end before the
    // cell is read.
    p.passos(30);
    p.hub->feed(engine::InputEvent::key(7, false));
    p.passos(15);
    EXPECT_GT(jogador->current_tile().x, inicio.x);
    EXPECT_EQ(jogador->current_tile().y, inicio.y);

    auto* tumba = p.mapa()->get_node_as<engine::Node2D>("EscadaDaTumba");
    ASSERT_NE(tumba, nullptr);
    const engine::Vector2i escada = Grid::celula_de(tumba->get_global_position());
    // Checked before the walk, so that a floor below zero at the end can only come from the
    // stairs.
    ASSERT_EQ(p.andar(*jogador), 0);
    // Places the player one cell to the left of the stairs; holding the "right" key then walks it
    // onto them.
    ASSERT_TRUE(jogador->movement()->assentar_perto({escada.x - 1, escada.y}, 0));
    p.passos(2);
    p.hub->feed(engine::InputEvent::key(7, true));
    p.passos(30);
    p.hub->feed(engine::InputEvent::key(7, false));
    p.passos(15);
    EXPECT_LT(p.andar(*jogador), 0) << "at " << jogador->current_tile().x << "," << jogador->current_tile().y;
    EXPECT_NE(m->camera()->get_limits(), p.mapa()->get_camera_bounds());
}

// The northern tunnel's gate, stepped onto from below, lets the player out
// at the southern one.
TEST(Main, the_solo_player_walks_through_a_gate) {
    Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    Player* jogador = m->jogador();
    ASSERT_NE(jogador, nullptr);
    auto* norte = p.mapa()->get_node_as<MapGate>("TunelNorte");
    auto* sul = p.mapa()->get_node_as<MapGate>("TunelSul");
    ASSERT_TRUE(norte && sul);
    // Adds half of a 48-unit cell on each axis, so a gate positioned by its top-left corner is
    // read at the centre of its cell. A gate at (480, 96) gives the point (504, 120), in cell (10,
    // 2).
    const engine::Vector2i portao = Grid::celula_de(norte->get_global_position() + engine::Vector2{24, 24});
    ASSERT_TRUE(jogador->movement()->assentar_perto({portao.x, portao.y + 1}, 0));
    p.passos(2);
    p.hub->feed(engine::InputEvent::key(26, true));  // "W": one step up
    // The key is held for one step only. A longer hold could walk the player on after it comes
    // out, and the check below wants the exact arrival cell.
    p.passos(1);
    p.hub->feed(engine::InputEvent::key(26, false));
    p.passos(30);
    EXPECT_EQ(jogador->current_tile(), Grid::celula_de(sul->arrival_position()))
        << "at " << jogador->current_tile().x << "," << jogador->current_tile().y;
}

// A solo player that dies comes back at the respawn point, whole, with
// nothing left armed or targeted.
TEST(Main, a_solo_player_that_dies_respawns_in_town) {
    Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    Player* jogador = m->jogador();
    ASSERT_NE(jogador, nullptr);
    // A desert cell far from the respawn point, so that the return to town shows as a change of
    // cell.
    ASSERT_TRUE(jogador->movement()->assentar_perto({20, 70}));
    p.passos(2);
    StatsComponent* s = jogador->stats();
    // Takes one point of mana first; with a full bar the mana check below would pass even if
    // respawning refilled nothing.
    s->spend_mana(1);
    s->take_damage(s->health);
    p.passos(2);
    EXPECT_TRUE(jogador->is_alive());
    EXPECT_EQ(s->health, s->max_health());
    EXPECT_EQ(s->mana, s->max_mana());
    // This is the check that proves the death took place: a player that was never hurt would also
    // be alive with full health, but would still be in the desert.
    EXPECT_EQ(jogador->current_tile(), Grid::celula_de(p.mapa()->get_respawn_position()));
    EXPECT_EQ(jogador->magia_armada(), nullptr);
}

// A map path that loads nothing must end in a logged message and an idle scene, with no player,
// camera or playing state left half made.
TEST(Main, a_starting_map_that_fails_is_told_and_nothing_plays) {
    Partida p;
    Main::Cenas cenas;
    cenas.starting_map = "src/world/maps/nao/existe";
    Main* m = p.comecar(Estrada::SOZINHO, cenas);
    // disse looks for a log line equal to the whole text, so a message with anything added to it
    // would not count.
    EXPECT_TRUE(p.disse(Main::FALHA_NO_MAPA));
    EXPECT_EQ(p.mapa(), nullptr);
    EXPECT_FALSE(GameState::de(*m)->is_playing());
    EXPECT_EQ(m->camera(), nullptr);
    EXPECT_EQ(m->jogador(), nullptr);
}

// The dedicated server has the world and the server core but nothing that serves a viewer: no
// camera, no map lighting and no playing state.
TEST(Main, server_road_loads_the_world_serves_and_hosts_without_a_view) {
    Partida p;
    // The key and certificate have to exist before the scene starts, because the server road quits
    // when it cannot host.
    ASSERT_TRUE(Segredo::gerar(p.os));
    ControlAudit::ligar(&p.os);  // as the program's server road does
    // The audit holds a pointer to this test's fake system. The guard is declared after the
    // Partida, so it is destroyed first and unhooks the audit while that system still exists, even
    // when a failed ASSERT returns early.
    struct Desligar {
        ~Desligar() {
            ControlAudit::ligar(nullptr);
            ControlAudit::_reiniciar();
        }
    } desligar;
    const int porta = engine::testing::porta_livre();
    p.os.args = {"--servidor", "--porta=" + std::to_string(porta)};
    Main* m = p.comecar(Estrada::SERVIDOR);
    ASSERT_NE(p.mapa(), nullptr);
    EXPECT_TRUE(p.log.empty()) << p.log.front();
    EXPECT_EQ(m->camera(), nullptr);
    EXPECT_FALSE(p.mapa()->has_node(MapLighting::NOME));
    EXPECT_FALSE(GameState::de(*m)->is_playing());
    Servidor* servidor = dynamic_cast<Servidor*>(m->get_node_or_null(Servidor::NOME));
    ASSERT_NE(servidor, nullptr);
    EXPECT_TRUE(servidor->servindo());
    EXPECT_TRUE(servidor->dedicado());
    // Ties the command line to the transport: the port given in the arguments is the one really
    // listened on.
    EXPECT_EQ(Rede::de(*m)->porta_local(), porta);
    EXPECT_FALSE(p.tree.is_quitting());
}

// A client of the server road's transport, in the same process: it signs its
// session in by hand (the sign-in is not what is tested here) and records
// the account answers.
struct ClienteCru {
    // The server must outlive this client, which keeps a reference to it; declaring the client
    // after the Partida gives that order. Version and call table are the server's own, so both
    // ends speak the same protocol.
    ClienteCru(Partida& partida, int porta) : p(partida) {
        std::string erro;
        engine::NetHostConfig cfg;
        cfg.protocol_version = Rede::VERSAO_DA_REDE;
        host = engine::NetHost::join(Segredo::opcoes_do_cliente(p.os, p.fs),
                                     *engine::NetAddress::resolve("127.0.0.1", porta), Rede::tabela(), cfg, erro);
        // A constructor cannot use ASSERT, so a failed join leaves host null. The test has to
        // check host before calling the other methods, which use it unchecked.
        EXPECT_TRUE(host) << erro;
    }
    // Turns both ends by hand until the condition holds: the clock moves, the tree step runs the
    // server, and the poll runs the client. It gives up after 3000 turns of 16 ms, which is 48
    // seconds of fake time.
    template <class Cond>
    bool rodar(Cond pronto) {
        for (int i = 0; i < 3000; ++i) {
            p.os.manual_clock.advance_ms(16);
            p.tree.step(0.016);
            host->poll(p.os.manual_clock.monotonic_ms());
            for (engine::NetEvent& e : host->take_events()) {
                // Only account answers are kept, by their first argument. Other events are taken
                // off the queue and dropped.
                if (e.kind == engine::NetEvent::Kind::CALL && e.call.decl.name == "responder_conta") {
                    respostas.push_back(e.call.args[0]);
                }
            }
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    // Sends one request and returns the first answer that arrives after it. With two answers
    // already stored it waits for a third and returns index 2; when the time runs out it returns
    // an empty Variant. Requests must go one at a time, since an answer is matched by its order
    // alone.
    engine::Variant pedir(engine::Variant pedido) {
        const std::size_t antes = respostas.size();
        EXPECT_TRUE(host->call(1, "pedir_conta", engine::Variant::array({pedido})));
        return rodar([&] { return respostas.size() > antes; }) ? respostas[antes] : engine::Variant();
    }

    Partida& p;
    std::unique_ptr<engine::NetHost> host;
    std::vector<engine::Variant> respostas;
};

// Follows a character over the network from creation to logout: the account is seeded on disk, the
// client asks, and the server's tree and store are inspected directly.
TEST(Main, a_character_chosen_on_the_server_road_enters_the_world_in_the_player_scene) {
    Partida p;
    ASSERT_TRUE(Segredo::gerar(p.os));
    ControlAudit::ligar(&p.os);
    struct Desligar {
        ~Desligar() {
            ControlAudit::ligar(nullptr);
            ControlAudit::_reiniciar();
        }
    } desligar;
    // The account is on disk before the server starts, so it is there whenever the store is first
    // read.
    engine::files::make_dirs(p.os.user_data / Persistencia::PASTA);
    ASSERT_TRUE(engine::files::write(p.os.user_data / Persistencia::PASTA / "contas.json",
                                     R"({"1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com",
                                         "email": "ana@ex.com"}})"));
    const int porta = engine::testing::porta_livre();
    p.os.args = {"--servidor", "--porta=" + std::to_string(porta)};
    Main* m = p.comecar(Estrada::SERVIDOR);
    auto* servidor = dynamic_cast<Servidor*>(m->get_node_or_null(Servidor::NOME));
    ASSERT_NE(servidor, nullptr);

    ClienteCru c(p, porta);
    ASSERT_TRUE(c.host);
    // Waits for both sides, because the next line writes into the server's session for this peer
    // and needs it to exist. The server is peer 1, the target of the client's calls, and this
    // first client is peer 2.
    ASSERT_TRUE(c.rodar([&] { return c.host->is_connected() && servidor->sessao(2); }));
    (*servidor->sessao(2))["conta"] = 1;

    engine::Variant r = c.pedir({{"o_que", "criar_personagem"}, {"nome", "Ana"}, {"classe", "knight"}});
    ASSERT_EQ(engine::read_text(r, "o_que"), "personagem_criado") << r.dump();
    // The id comes from the server's answer and is used twice: to choose the character and, after
    // the logout, to find its saved row.
    const int64_t id = engine::read_int(r, "id");
    r = c.pedir({{"o_que", "escolher"}, {"id", id}});
    EXPECT_EQ(r, engine::Variant({{"o_que", "no_mundo"}, {"nome", "Ana"}}));

    // The body is the player scene's, driven from afar, on the starting map's
    // spawn cell with the knight's class and the starter kit.
    auto* corpo = dynamic_cast<Player*>(Rede::de(*m)->corpo_de(2));
    ASSERT_NE(corpo, nullptr);
    EXPECT_EQ(corpo->get_name(), "Jogador2");
    EXPECT_EQ(corpo->get_parent(), m->world());
    EXPECT_FALSE(corpo->controle_local());
    p.passos(1);
    EXPECT_EQ(corpo->camera(), nullptr);
    EXPECT_EQ(corpo->nome(), "Ana");
    EXPECT_EQ(corpo->classe(), "knight");
    EXPECT_EQ(Grid::mapa_de(corpo), p.mapa());
    EXPECT_EQ(corpo->casa(), Grid::celula_de(p.mapa()->get_spawn_position()));
    EXPECT_EQ(corpo->mapa(), SceneDirector::de(*m)->current_map_path());
    EXPECT_TRUE(corpo->kit_inicial_recebido());
    EXPECT_GT(corpo->inventory()->used_slots(), 0);
    EXPECT_FALSE(corpo->virgem());

    // Leaving saves the record and the cell it stood on.
    r = c.pedir({{"o_que", "deslogar"}});
    EXPECT_EQ(engine::read_text(r, "o_que"), "deslogou") << r.dump();
    // Reads the row back from the store instead of trusting the answer, so the test shows that the
    // logout really saved. The class and the kit flag sit under "corpo", the map beside it.
    const engine::Variant linha = Persistencia::of(p.tree).carregar_personagem(id);
    EXPECT_EQ(engine::read_text(engine::read_dict(linha, "corpo"), "classe"), "knight");
    EXPECT_TRUE(engine::read_bool(engine::read_dict(linha, "corpo"), "kit_inicial_recebido"));
    EXPECT_EQ(engine::read_text(linha, "mapa"), SceneDirector::de(*m)->current_map_path());
    // Closes the transport while the client and the tree are both still alive; the locals are
    // destroyed only after this.
    Rede::de(*m)->desligar();
}

// The port is a free one, so what stops the hosting here is the missing key and certificate. The
// scene logs the failure and asks the tree to quit with its own exit code.
TEST(Main, a_server_that_cannot_host_exits_with_1) {
    Partida p;  // no key and certificate yet
    p.os.args = {"--servidor", "--porta=" + std::to_string(engine::testing::porta_livre())};
    p.comecar(Estrada::SERVIDOR);
    EXPECT_TRUE(p.disse(Main::FALHA_AO_HOSPEDAR));
    EXPECT_TRUE(p.tree.is_quitting());
    EXPECT_EQ(p.tree.get_exit_code(), Main::SAIDA_SEM_HOSPEDAR);
}

// The flag skips the update screen, so the road goes straight to the login screen, whose scene
// path is cleared here. The gap must be reported and no map loaded.
TEST(Main, client_road_without_a_login_screen_says_so) {
    Partida p;
    p.os.args = {"--skip-update-check"};
    Main::Cenas cenas;
    cenas.entrada_scene.clear();
    Main* m = p.comecar(Estrada::CLIENTE, cenas);
    EXPECT_TRUE(p.disse(Main::SEM_ENTRADA));
    EXPECT_EQ(m->tela_de_atualizacao(), nullptr);
    EXPECT_EQ(p.mapa(), nullptr);
}

// Without the skip flag the update screen comes first, and the login scene is not looked for yet,
// so its absence is not reported.
TEST(Main, client_road_opens_the_update_screen_first) {
    Partida p;
    Main* m = p.comecar(Estrada::CLIENTE);
    ASSERT_NE(m->tela_de_atualizacao(), nullptr);
    EXPECT_EQ(m->tela_de_atualizacao()->get_parent(), m->ui());
    EXPECT_FALSE(p.disse(Main::SEM_ENTRADA));
    EXPECT_EQ(p.mapa(), nullptr);
}

// Looks the screen up by name on each call and gives null when the UI or the screen is absent. A
// logout replaces the scene, so a pointer kept from before it would be stale.
TelaDeEntrada* tela_de(const Main& m) {
    return m.ui() ? m.ui()->get_node_as<TelaDeEntrada>(TelaDeEntrada::NOME) : nullptr;
}

TEST(Main, client_road_opens_the_login_screen_and_enters_on_its_word) {
    struct Caso {
        const char* classe;
        const char* esperada;
    };
    // The three cases are a class that exists, a well-formed id with no class behind it, and an id
    // that is not a plain name. The last two both fall back to the knight. Each case gets a new
    // Partida, so none starts in a world already entered.
    for (const Caso& c : {Caso{"archer", "archer"}, Caso{"nada", "knight"}, Caso{"../x", "knight"}}) {
        SCOPED_TRACE(c.classe);
        Partida p;
        p.os.args = {"--skip-update-check"};
        Main* m = p.comecar(Estrada::CLIENTE);
        TelaDeEntrada* tela = tela_de(*m);
        ASSERT_NE(tela, nullptr);
        EXPECT_EQ(tela->fase(), TelaDeEntrada::CONTA);
        EXPECT_EQ(p.mapa(), nullptr);
        // The signal enters the world before emit returns: the player is checked right after it,
        // with no step in between.
        tela->entrou.emit("Ana", c.classe);
        ASSERT_NE(m->jogador(), nullptr);
        EXPECT_EQ(m->jogador()->display_name(), "Ana");
        const GameState* estado = GameState::de(*m);
        ASSERT_TRUE(estado->selected_class);
        EXPECT_EQ(estado->selected_class->id, c.esperada);
    }
}

TEST(Main, account_errors_at_logout_or_account_become_notices_and_others_do_not) {
    Partida p;
    p.os.args = {"--skip-update-check"};
    Main* m = p.comecar(Estrada::CLIENTE);
    std::vector<std::string> avisos;
    EventBus::de(*m)->aviso_pedido.connect([&](const std::string& t) { avisos.push_back(t); });
    Rede* rede = Rede::de(*m);
    // This reason is a code that is looked up in the locale, while the plain sentence in the next
    // answer must pass through unchanged. The third answer names another place and must add no
    // notice.
    rede->conta_respondeu.emit(Variant{{"o_que", "erro"}, {"onde", "deslogar"}, {"porque", "LOGOUT_SAVE_FAILED"}});
    rede->conta_respondeu.emit(Variant{{"o_que", "erro"}, {"onde", "conta"}, {"porque", "Plain words."}});
    rede->conta_respondeu.emit(Variant{{"o_que", "erro"}, {"onde", "criar_personagem"}, {"porque", "x"}});
    EXPECT_EQ(avisos, (std::vector<std::string>{UiLocale::event(Variant{{"porque", "LOGOUT_SAVE_FAILED"}}, "porque"),
                                                "Plain words."}));
}

// The second round runs in the scene that the first logout built, which proves that a rebuilt
// scene is connected to the login screen and the transport just as the first one was.
TEST(Main, a_logout_returns_to_the_list_in_a_new_main_scene_twice_over) {
    Partida p;
    p.os.args = {"--skip-update-check"};
    p.comecar(Estrada::CLIENTE);
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        Main* m = p.main();
        tela_de(*m)->entrou.emit("Ana", "mage");
        ASSERT_NE(m->jogador(), nullptr);
        ASSERT_NE(p.mapa(), nullptr);
        Rede* rede = Rede::de(*m);
        // A non-zero id, so that its return to 0 after the logout can be seen.
        rede->meu_id = 5;
        const Variant lista = Variant::array({Variant{{"id", 1}, {"nome", "Ana"}, {"classe", "mage"}, {"level", 3}}});
        rede->conta_respondeu.emit(Variant{{"o_que", "deslogou"}, {"personagens", lista}});
        // The flag is raised at once, but the scene is replaced only during the steps below. The
        // new scene reads it to open on the character list instead of the account phase, and it
        // must be down again afterwards, or a later start would skip the account.
        EXPECT_TRUE(rede->voltando_aos_personagens);
        p.passos(2);
        Main* nova = p.main();
        ASSERT_NE(nova, nullptr);
        EXPECT_EQ(p.mapa(), nullptr);
        EXPECT_EQ(rede->meu_id, 0);
        EXPECT_EQ(GameState::de(*nova)->local_player(), nullptr);
        EXPECT_FALSE(GameState::de(*nova)->selected_class);
        TelaDeEntrada* tela = tela_de(*nova);
        ASSERT_NE(tela, nullptr);
        EXPECT_EQ(tela->fase(), TelaDeEntrada::PERSONAGENS);
        EXPECT_FALSE(rede->voltando_aos_personagens);
        // The button is named after the character's id, 1 in the list sent above, so the list
        // itself has survived the change of scene.
        EXPECT_NE(tela->find_child("CharacterButton_1"), nullptr);
    }
}

// Only the form of the id is judged here, with no tree or file needed. Lower-case letters, digits
// and the underscore pass, as in "war_2"; an empty or overlong id, a dot, a slash, a space or a
// capital gives the knight's path, so no id can climb out of the classes folder.
TEST(Main, class_ids_from_outside_never_name_a_path) {
    const struct {
        const char* id;
        const char* caminho;
    } casos[] = {
        {"mage", "data/classes/mage"},
        {"archer", "data/classes/archer"},
        {"war_2", "data/classes/war_2"},
        {"", "data/classes/knight"},
        {"..", "data/classes/knight"},
        {"../items/gold", "data/classes/knight"},
        {"mage/../../x", "data/classes/knight"},
        {"Mage", "data/classes/knight"},
        {"ma ge", "data/classes/knight"},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "data/classes/knight"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Main::caminho_da_classe(c.id), c.caminho);
    }
}

}  // namespace
