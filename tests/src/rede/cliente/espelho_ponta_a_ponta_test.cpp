// Two clients play together on a real dedicated server: the program itself,
// `quorim --servidor`, runs as a child process on a port of its own over a
// temporary user data folder, with the sign-in verifier's stand-in beside it
// on the verifier's port. The clients are the game's own client road (the
// main scene with "--entrar=", past the update check, at its login screen)
// in trees of this process, each with its own user folder and clock, signing
// in through the stand-in's Google endpoint as a browser would. Pictures of both clients are kept as
// test artefacts.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/durable_files.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/node2d.hpp"
#include "engine/ui/control.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/combat/projectile.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_registry.hpp"
#include "src/core/equipment_data.hpp"
#include "src/core/grid.hpp"
#include "src/core/item_data.hpp"
#include "src/core/monster_data.hpp"
#include "src/debug/olho_da_rede.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/player/pedidos_do_jogador.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/main/main.hpp"
#include "src/main/singletons.hpp"
#include "src/rede/cliente/espelho.hpp"
#include "src/rede/cliente/google_oauth.hpp"
#include "src/rede/interesse.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/src/rede/cliente_na_estrada.hpp"
#include "tests/src/rede/jogo_no_servidor.hpp"
#include "tests/src/rede/servidor_de_teste.hpp"
#include "tests/support/porta_livre.hpp"
#include "tests/support/processo_filho.hpp"
#include "tests/support/tcp_cliente.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/verificador_local/verificador_local.hpp"

namespace {

using engine::Variant;
constexpr engine::Vector2i TELA{800, 600};  // the smallest screen the HUD is laid out for

using cliente_na_estrada::esperar;
// One client as the program builds it, at the smallest screen.
using Cliente = cliente_na_estrada::ClienteInteiro;
Cliente::Como como_na_tela() { return {{static_cast<double>(TELA.x), static_cast<double>(TELA.y)}, true}; }


// The client's screen as its camera shows it, or centred on `foco`.
void fotografar(Cliente& c, const std::filesystem::path& arquivo, const engine::Node* foco = nullptr) {
    cliente_na_estrada::fotografar(c.tree, c.fs, *c.main(), TELA, arquivo, foco);
}

// The backpack slot that holds `item`; -1 when none does.
int64_t espaco_de(const Player& p, const std::string& item) {
    const InventoryComponent* mochila = p.inventory();
    if (!mochila) {
        return -1;
    }
    const std::vector<ItemStack>& slots = mochila->slots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].empty() && slots[i].item->id == item) {
            return static_cast<int64_t>(i);
        }
    }
    return -1;
}

// The replica pile of `item` on the client's current map; null when none.
ItemDrop* replica_de(Cliente& c, const std::string& item) {
    engine::Node* mapa = Grid::mapa_de(c.eu());
    for (engine::Node* no : mapa ? mapa->get_children() : std::vector<engine::Node*>()) {
        auto* pilha = dynamic_cast<ItemDrop*>(no);
        if (pilha && pilha->replica && pilha->item && pilha->item->id == item && !pilha->is_queued_for_deletion()) {
            return pilha;
        }
    }
    return nullptr;
}

// A projectile the mirror plays that flies at `alvo`.
bool tiro_contra(const Espelho& e, const engine::Node* alvo) {
    for (engine::Node* filho : e.get_children()) {
        if (auto* tiro = dynamic_cast<Projectile*>(filho); tiro && tiro->target() == alvo) {
            return true;
        }
    }
    return false;
}

// A dedicated server with an account and a character for each of two
// Google identities, and the two clients signed in there and in the world,
// one after the other as two people on their own machines would.
class EspelhoPontaAPonta : public ::testing::Test {
protected:
    void SetUp() override {
        jogo = std::make_unique<cliente_na_estrada::JogoNoServidor>();
        ASSERT_TRUE(jogo->criar({&ana_conta, &bia_conta}));
        ASSERT_TRUE(jogo->ligar());
        ana = entrar(ana_conta, "ana", {});
        ASSERT_NE(ana, nullptr) << "Ana is in the world";
        bia = entrar(bia_conta, "bia", {ana.get()});
        ASSERT_NE(bia, nullptr) << "Bia is in the world";
    }
    void TearDown() override {
        bia.reset();
        ana.reset();
        jogo.reset();
    }
    std::unique_ptr<Cliente> entrar(const cliente_na_estrada::Conta& conta, const std::string& pasta,
                                    std::vector<Cliente*> junto) {
        return jogo->entrar(conta, pasta, std::move(junto), como_na_tela());
    }
    int linhas(std::string_view inicio) const { return jogo->linhas(inicio); }

    cliente_na_estrada::Conta ana_conta{"sub-ana", "Ana", "archer"};
    cliente_na_estrada::Conta bia_conta{"sub-bia", "Bia", "knight"};
    std::unique_ptr<cliente_na_estrada::JogoNoServidor> jogo;
    std::unique_ptr<Cliente> ana;
    std::unique_ptr<Cliente> bia;
};


TEST_F(EspelhoPontaAPonta, two_clients_sign_in_on_a_dedicated_server_and_ask_for_their_world) {
    EXPECT_NE(ana->rede->meu_id, bia->rede->meu_id);
    for (Cliente* c : {ana.get(), bia.get()}) {
        ASSERT_NE(c->espelho(), nullptr);
        EXPECT_EQ(c->espelho()->get_parent(), c->main()->world());
        EXPECT_EQ(c->espelho()->get_name(), Espelho::NOME);
    }
    // Each mirror asks for the initial world, and again every 2 s until its
    // own body arrives.
    const int antes = linhas(Espelho::PEDINDO_O_MUNDO);
    EXPECT_GE(antes, 1);
    ASSERT_TRUE(esperar({ana.get(), bia.get()}, [&] {
        const bool chegou = !ana->espelho()->esperando() && !bia->espelho()->esperando();
        return chegou || linhas(Espelho::PEDINDO_O_MUNDO) >= antes + 2;
    }));
    fotografar(*ana, jogo->m.saida / "ana_entrou.png");
    fotografar(*bia, jogo->m.saida / "bia_entrou.png");
    // Each client runs a server core of its own, with no sessions and none
    // of the dedicated server's files in the player's folder.
    for (Cliente* c : {ana.get(), bia.get()}) {
        auto* nucleo = dynamic_cast<Servidor*>(c->main()->get_node_or_null(Servidor::NOME));
        ASSERT_NE(nucleo, nullptr);
        EXPECT_TRUE(nucleo->servindo());
        EXPECT_FALSE(nucleo->dedicado());
        EXPECT_TRUE(nucleo->peers_com_sessao().empty());
        EXPECT_FALSE(std::filesystem::exists(c->os.user_data / Persistencia::PASTA));
    }
}

TEST_F(EspelhoPontaAPonta, each_client_mirrors_the_other_moving_leaving_and_gone) {
    Cliente& a = *ana;
    Cliente& b = *bia;
    const int64_t id_a = a.rede->meu_id;
    const int64_t id_b = b.rede->meu_id;
    // Each mirror gets its own body from the initial world, and the other's.
    ASSERT_TRUE(esperar({&a, &b}, [&] {
        return !a.espelho()->esperando() && !b.espelho()->esperando() && a.espelho()->corpo_de(id_b) &&
               b.espelho()->corpo_de(id_a);
    })) << "the server sends no initial world or frames";
    auto* vista_de_a = dynamic_cast<Player*>(b.espelho()->corpo_de(id_a));
    ASSERT_NE(vista_de_a, nullptr);
    ASSERT_TRUE(esperar({&a, &b}, [&] { return vista_de_a->display_name() == "Ana"; })) << "details";
    fotografar(a, jogo->m.saida / "ana.png");
    fotografar(b, jogo->m.saida / "bia.png");

    // Ana walks: Bia sees her body follow.
    const engine::Vector2i inicio = Grid::celula_logica_de(a.eu());
    const engine::Vector2i perto{inicio.x + 2, inicio.y};
    a.rede->pedir_andar(perto);
    ASSERT_TRUE(esperar({&a, &b}, [&] { return Grid::celula_logica_de(b.espelho()->corpo_de(id_a)) == perto; }));

    // Ana's client dies mid-game: it sends nothing more, and Bia loses her.
    const bool sumiu = esperar({&b}, [&] { return b.espelho()->corpo_de(id_a) == nullptr; });
    EXPECT_TRUE(sumiu) << "a silent client disappears for the others";
    fotografar(b, jogo->m.saida / "bia_sozinha.png");
}

TEST_F(EspelhoPontaAPonta, each_client_sees_the_other_pick_up_fight_and_walk_out_of_range_and_back) {
    Cliente& a = *ana;
    Cliente& b = *bia;
    const int64_t id_a = a.rede->meu_id;
    const int64_t id_b = b.rede->meu_id;
    // What reaches each client, kept past this test's locals.
    auto eventos_de_a = std::make_shared<std::vector<Variant>>();
    auto eventos_de_b = std::make_shared<std::vector<Variant>>();
    a.rede->evento_recebido.connect([eventos_de_a](const Variant& e) { eventos_de_a->push_back(e); });
    b.rede->evento_recebido.connect([eventos_de_b](const Variant& e) { eventos_de_b->push_back(e); });
    ASSERT_TRUE(esperar({&a, &b}, [&] {
        return !a.espelho()->esperando() && !b.espelho()->esperando() && a.espelho()->corpo_de(id_b) &&
               b.espelho()->corpo_de(id_a);
    })) << "the server sends no initial world or frames";
    const std::string espada = "wooden_sword";
    ASSERT_TRUE(esperar({&a, &b}, [&] {
        const EquipmentComponent* vestidos = b.eu()->equipment();
        const EquipmentComponent::Piece* arma = vestidos ? &vestidos->item_in(EquipmentData::Slot::WEAPON) : nullptr;
        return arma && *arma && (*arma)->id == espada;
    })) << "Bia's possessions never came";
    // Asks `quem` to walk to `casa` and steps until it stands there in its
    // own client and `tambem` holds. A monster that steps into the route
    // stops the walk short, so the request goes again every second, as a
    // player clicks again.
    auto ir = [&](Cliente& quem, engine::Vector2i casa, const std::function<bool()>& tambem) {
        int passos = 0;
        const bool chegou = esperar({&a, &b}, [&] {
            if (passos++ % 60 == 0) {
                quem.rede->pedir_andar(casa);
            }
            return Grid::celula_logica_de(quem.eu()) == casa && tambem();
        });
        const engine::Vector2i onde = Grid::celula_logica_de(quem.eu());
        EXPECT_TRUE(chegou) << "at " << onde.x << "," << onde.y << " on the way to " << casa.x << "," << casa.y;
        return chegou;
    };
    // The same, until the other client's mirror shows it there too.
    auto andar = [&](Cliente& quem, int64_t id, Cliente& outro, engine::Vector2i casa) {
        return ir(quem, casa, [&] {
            engine::Node* visto = outro.espelho()->corpo_de(id);
            return visto && Grid::celula_logica_de(visto) == casa;
        });
    };

    // The sword goes from hand to hand: `dono` drops it where it stands and
    // both see it on the ground; `outro` steps beside it and picks it up, the
    // pile goes from both grounds and the sword is in `outro`'s backpack.
    auto passar_a_espada = [&](Cliente& dono, Cliente& outro, int64_t id_do_outro, const std::string& nomes) {
        const engine::Vector2i onde = Grid::celula_logica_de(dono.eu());
        // Through the door the character window asks with.
        ASSERT_EQ(dono.eu()->pedidos()->largar(espaco_de(*dono.eu(), espada), 1), "");
        ItemDrop* vista_pelo_outro = nullptr;
        ASSERT_TRUE(esperar({&a, &b}, [&] {
            vista_pelo_outro = replica_de(outro, espada);
            return vista_pelo_outro && replica_de(dono, espada) && espaco_de(*dono.eu(), espada) < 0;
        })) << "the dropped sword is not on both grounds";
        EXPECT_EQ(vista_pelo_outro->celula(), onde);
        const int64_t numero = Espelho::nome_de(vista_pelo_outro);
        EXPECT_EQ(numero, Espelho::nome_de(replica_de(dono, espada))) << "one pile, one number for everyone";
        fotografar(a, jogo->m.saida / (nomes + "_largou_ana.png"));
        fotografar(b, jogo->m.saida / (nomes + "_largou_bia.png"));
        const engine::Vector2i daqui = Grid::celula_logica_de(outro.eu());
        if (Grid::distancia(daqui, onde) > 1) {
            ASSERT_TRUE(andar(outro, id_do_outro, dono, onde + Grid::passo_cardeal_para(onde, daqui)))
                << "no way beside the sword";
        }
        ASSERT_TRUE(outro.eu()->pedidos()->coletar(*vista_pelo_outro));
        ASSERT_TRUE(esperar({&a, &b}, [&] {
            return espaco_de(*outro.eu(), espada) >= 0 && !replica_de(dono, espada) && !replica_de(outro, espada);
        })) << "the pick-up is not mirrored";
        EXPECT_EQ(dono.espelho()->quantas_quedas(), 0u);
        EXPECT_EQ(outro.espelho()->quantas_quedas(), 0u);
        fotografar(a, jogo->m.saida / (nomes + "_pegou_ana.png"));
        fotografar(b, jogo->m.saida / (nomes + "_pegou_bia.png"));
    };
    ASSERT_EQ(b.eu()->pedidos()->remover(static_cast<int>(EquipmentData::Slot::WEAPON)), "");
    ASSERT_TRUE(esperar({&a, &b}, [&] { return espaco_de(*b.eu(), espada) >= 0; })) << "the sword stays on";
    const engine::Vector2i casa_de_bia = Grid::celula_logica_de(b.eu());
    passar_a_espada(b, a, id_a, "espada_para_ana");
    passar_a_espada(a, b, id_b, "espada_para_bia");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());

    // `quem` attacks the rat `id_do_rato`: the other client hears the swing,
    // plays it on its mirrored body of `quem` (with the arrow flying at its
    // mirrored rat for a bow) and sees the rat hurt.
    auto lutar = [&](Cliente& quem, int64_t id, Cliente& outro, std::vector<Variant>& ouvidos, int64_t id_do_rato,
                     bool de_longe, const std::string& nomes) {
        ouvidos.clear();
        quem.rede->pedir_atacar(id_do_rato);
        bool ouviu = false;
        bool tocou = false;
        bool flecha = !de_longe;
        ASSERT_TRUE(esperar({&a, &b}, [&] {
            ouviu = ouviu || std::any_of(ouvidos.begin(), ouvidos.end(), [&](const Variant& e) {
                        return engine::read_text(e, "tipo") == "ataque" && engine::read_int(e, "id") == id &&
                               engine::read_int(e, "alvo") == id_do_rato;
                    });
            auto* atacante = dynamic_cast<Player*>(outro.espelho()->corpo_de(id));
            auto* rato = dynamic_cast<Monster*>(outro.espelho()->corpo_de(id_do_rato));
            if (!tocou && ouviu && atacante && atacante->visual() && atacante->visual()->action_running()) {
                tocou = true;
                fotografar(outro, jogo->m.saida / (nomes + "_golpe.png"), atacante);
            }
            flecha = flecha || (rato && tiro_contra(*outro.espelho(), rato));
            return tocou && flecha && rato && rato->stats->health < rato->stats->max_health();
        })) << "the other client does not see the attack: heard " << ouviu << ", played " << tocou << ", arrow "
            << flecha;
        fotografar(quem, jogo->m.saida / (nomes + "_luta.png"));
        fotografar(outro, jogo->m.saida / (nomes + "_ve_a_luta.png"), outro.espelho()->corpo_de(id));
    };
    // The nearest unhurt rat within `perto` cells of `casa` in `c`'s mirror.
    auto rato_perto = [&](Cliente& c, engine::Vector2i casa, int perto) {
        int64_t achado = 0;
        EXPECT_TRUE(esperar({&a, &b}, [&] {
            int melhor = perto + 1;
            for (const auto& [id, espelhado] : c.espelho()->corpos()) {
                auto* r = dynamic_cast<Monster*>(espelhado.corpo.get());
                if (r && r->data && r->data->id == "rat" && r->is_alive() &&
                    r->stats->health == r->stats->max_health() &&
                    Grid::distancia(casa, Grid::celula_logica_de(r)) < melhor) {
                    achado = id;
                    melhor = Grid::distancia(casa, Grid::celula_logica_de(r));
                }
            }
            return achado != 0;
        })) << "no rat near " << casa.x << "," << casa.y;
        return achado;
    };

    // Out of the town's east gate, among the rats: Ana shoots one from where
    // she stands, then Bia comes out and cuts another.
    const engine::Vector2i portao{56, 39};
    const engine::Vector2i campo{58, 40};
    const engine::Vector2i campo_de_bia{60, 42};
    const engine::Vector2i mirante{48, 39};
    for (const engine::Vector2i c : {portao, campo, campo_de_bia, mirante}) {
        ASSERT_TRUE(Grid::livre(Grid::mapa_de(a.eu()), c)) << c.x << "," << c.y << " is walkable";
    }
    ASSERT_TRUE(andar(a, id_a, b, portao)) << "Ana does not reach the east gate";
    ASSERT_TRUE(andar(a, id_a, b, campo)) << "Ana does not reach the field";
    const int64_t rato_de_ana = rato_perto(b, campo, 5);
    ASSERT_NE(rato_de_ana, 0);
    lutar(a, id_a, b, *eventos_de_b, rato_de_ana, true, "ana_atira");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Ana leaves the fight for the town, beyond the rats' leash, and
    // watches from there.
    a.rede->pedir_atacar(0);
    ASSERT_TRUE(andar(a, id_a, b, mirante)) << "Ana does not come back into the town";
    ASSERT_TRUE(andar(b, id_b, a, campo_de_bia)) << "Bia does not reach the field";
    const int64_t rato_de_bia = rato_perto(a, campo_de_bia, 5);
    ASSERT_NE(rato_de_bia, 0);
    lutar(b, id_b, a, *eventos_de_a, rato_de_bia, false, "bia_corta");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    b.rede->pedir_atacar(0);

    // Bia goes home and Ana walks east past her sight: each leaves the
    // other's mirror, and comes back into it when Ana returns within reach.
    ASSERT_TRUE(andar(b, id_b, a, casa_de_bia)) << "Bia does not come home";
    const engine::Vector2i longe{casa_de_bia.x + Interesse::RAIO + 2, 38};
    const engine::Vector2i volta{casa_de_bia.x + Interesse::RAIO - 2, 38};
    ASSERT_TRUE(ir(a, longe, [&] { return !b.espelho()->corpo_de(id_a) && !a.espelho()->corpo_de(id_b); }))
        << "out of range, each stays in the other's mirror";
    fotografar(a, jogo->m.saida / "ana_longe.png");
    fotografar(b, jogo->m.saida / "bia_sem_ana.png");
    ASSERT_TRUE(andar(a, id_a, b, volta)) << "Ana does not come back into Bia's mirror";
    auto* de_volta = dynamic_cast<Player*>(b.espelho()->corpo_de(id_a));
    ASSERT_NE(de_volta, nullptr);
    ASSERT_TRUE(esperar({&a, &b}, [&] { return de_volta->display_name() == "Ana" && a.espelho()->corpo_de(id_b); }))
        << "her details again, and Bia back in Ana's mirror";
    fotografar(a, jogo->m.saida / "ana_voltou.png");
    fotografar(b, jogo->m.saida / "bia_ve_ana_voltar.png", de_volta);
}

// The network probe in a signed-in client: 12 s after it is added it prints
// the mirror as it stands, with the other player among the bodies that have
// no monster definition, and ends the client with code 0.
TEST_F(EspelhoPontaAPonta, the_probe_prints_the_mirror_and_ends_the_client) {
    std::vector<std::string> saida;
    ana->main()->add_child(std::make_unique<OlhoDaRede>([&](const std::string& l) { saida.push_back(l); }));
    const int64_t inicio = ana->os.manual_clock.monotonic_us();
    ASSERT_TRUE(esperar({ana.get(), bia.get()}, [&] { return ana->tree.is_quitting(); }));
    EXPECT_GE(ana->os.manual_clock.monotonic_us() - inicio, 12'000'000);
    EXPECT_EQ(ana->tree.get_exit_code(), 0);
    ASSERT_GE(saida.size(), 3u);
    EXPECT_EQ(saida.front(), "OLHO: " + std::to_string(ana->espelho()->quantos()) +
                                 " corpos, meu id = " + std::to_string(ana->rede->meu_id));
    const std::string bia_sem_data = "   sem data: id=" + std::to_string(bia->rede->meu_id) + "  ";
    EXPECT_TRUE(std::any_of(saida.begin(), saida.end(), [&](const std::string& l) {
        return l.starts_with(bia_sem_data) && l.find("eh_meu=false") != std::string::npos;
    }));
    EXPECT_EQ(saida.back(), "OLHO: jogadores locais no World = 1");
}

// The character window of a client asks the server through the player's
// door and redraws from the own state that comes back; an operation on a
// stack that has changed is refused with the HUD's notice and moves nothing.
TEST_F(EspelhoPontaAPonta, a_clients_character_window_redraws_from_what_the_server_sends) {
    Cliente& b = *bia;
    CharacterPanel* painel = b.main()->painel_do_personagem();
    ASSERT_NE(painel, nullptr);
    const std::string espada = "wooden_sword";
    const int arma = static_cast<int>(EquipmentData::Slot::WEAPON);
    const auto vestida = [&] {
        const EquipmentComponent::Piece& p = b.eu()->equipment()->item_in(EquipmentData::Slot::WEAPON);
        return p && p->id == espada;
    };
    ASSERT_TRUE(esperar({&b}, vestida)) << "Bia's possessions never came";
    painel->abrir_em(CharacterPanel::ABA_INVENTARIO);
    const auto celula_cheia = [&](engine::Control* c) { return c && c->get_meta("aspecto", int64_t{-1}) != int64_t{0}; };

    painel->_remover(arma);
    EXPECT_TRUE(vestida()) << "a client changes nothing itself";
    ASSERT_TRUE(esperar({&b}, [&] { return !vestida() && espaco_de(*b.eu(), espada) >= 0; }));
    EXPECT_FALSE(celula_cheia(painel->celula_do_corpo(arma)));
    const int64_t onde = espaco_de(*b.eu(), espada);
    EXPECT_TRUE(celula_cheia(painel->celula_da_bolsa(onde)));

    std::vector<std::string> avisos;
    EventBus::de(*b.main())->aviso_pedido.connect([&](const std::string& a) { avisos.push_back(a); });
    painel->_largar(onde, Definitions::of(b.tree).items().item(espada), 5);
    ASSERT_TRUE(esperar({&b}, [&] { return !avisos.empty(); })) << "no notice of the refusal";
    EXPECT_EQ(avisos.front(), "The quantity changed. Check the item again.");
    EXPECT_EQ(espaco_de(*b.eu(), espada), onde) << "nothing moved";

    painel->_equip_bag_item(onde);
    ASSERT_TRUE(esperar({&b}, vestida));
    EXPECT_TRUE(celula_cheia(painel->celula_do_corpo(arma)));
    EXPECT_FALSE(celula_cheia(painel->celula_da_bolsa(onde)));
}

}  // namespace
