/*
 * Feeds the mirror through the signals of the Rede node and checks what it makes of them in a real
 * scene tree: bodies, ground items, effects, signals and notices. The fixture builds the
 * singletons, a loaded map and a local player, and its helpers emit frames, details and events
 * directly, so a transport is opened in just the last test. Most checks follow the emit at once,
 * which requires the mirror to act inside it; freeing nodes, silence times and flights need the
 * tree to be stepped. A record with the id EU goes to the local player, and other ids go to bodies
 * held by the mirror.
 */
#include "src/rede/cliente/espelho.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/area_2d.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tile_set.hpp"
#include "src/combat/ground_effect.hpp"
#include "src/combat/ground_projectile.hpp"
#include "src/combat/projectile.hpp"
#include "src/core/ability_data.hpp"
#include "src/core/character_class.hpp"
#include "src/core/const.hpp"
#include "src/core/definitions.hpp"
#include "src/core/grid.hpp"
#include "src/core/monster_data.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/bank_component.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/interaction_component.hpp"
#include "src/entities/components/skills_component.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/loadout_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/components/spell_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/entities/monster/monster_ai.hpp"
#include "src/entities/npc/npc.hpp"
#include "src/entities/player/player.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/main/singletons.hpp"
#include "src/outfits/outfits.hpp"
#include "src/rede/catalogo.hpp"
#include "src/rede/cliente/pedidos_do_cliente.hpp"
#include "src/rede/protocolo.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/items/item_drop.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using engine::Node;
using engine::Variant;

// The key under which the fixture registers the field's factory and then loads it; both uses must
// agree.
constexpr const char* CAMPO = "cenas/campo";
// The ids must stay distinct and above zero, since a record with id 0 makes no body. Tests also
// use RATO + 1 and RATO + 2 for further monsters, so 53 and 54 are taken too.
constexpr int64_t EU = 7;
constexpr int64_t OUTRO = 41;
constexpr int64_t RATO = 52;
// The length of one step, 0.05 s: passar(0.5) runs ten of them.
constexpr double QUADRO = 1.0 / 20.0;

// Records carry a species as its index in the catalogue, so tests look it up by path and do not
// depend on the catalogue's order.
int especie(std::string_view caminho) { return Catalogo::indice_de(caminho); }

// An open 30 x 30 field as the current map.
std::unique_ptr<Node> campo() {
    auto mapa = std::make_unique<GameMap>("Campo");
    auto tiles = std::make_shared<engine::TileSet>();
    tiles->set_tile_size({Grid::TILE, Grid::TILE});
    auto fonte = std::make_unique<engine::TileSetAtlasSource>();
    fonte->set_texture("assets/tiles/teste.png");
    fonte->set_texture_region_size({Grid::TILE, Grid::TILE});
    fonte->create_tile({0, 0});
    // The source is moved into the tile set here, so its texture, region size and tile have to be
    // set before this line; fonte is empty afterwards.
    tiles->add_source(0, std::move(fonte));
    auto* base = mapa->add_child(std::make_unique<engine::TileMapLayer>("Base"));
    base->set_tile_set(tiles);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            base->set_cell({x, y}, 0, {0, 0});
        }
    }
    // The map owns the layer and base just borrows it. The pointer stays good when the map is
    // returned, because moving the unique_ptr does not move the map itself.
    mapa->set_ground_layer(base);
    return mapa;
}

// Builds a whole record. The maximum health is fixed at 120, so a vida of 30 reads as a quarter; a
// test that needs another maximum must overwrite vida_max. By default the body has no flags and
// 100 health.
Variant registro(int64_t id, int64_t especie_do_corpo, int x, int y, int64_t bandeiras = 0, int64_t vida = 100) {
    return Variant{{"id", id},     {"casa", {{"x", x}, {"y", y}}}, {"vida", vida}, {"vida_max", 120},
                   {"rumo", 2},    {"bandeiras", bandeiras},       {"especie", especie_do_corpo}};
}

// The client's tree as the game builds it, over the build's game data: the
// singletons, a loaded field, the local archer steered here and the mirror
// started on it, with the client's own id known. Log lines are kept.
class EspelhoTest : public ::testing::Test {
protected:
    EspelhoTest() {
        // Both folders lie inside this test's temporary folder, so writes to them stay away from
        // the build's game data, which is added below as a separate base.
        os.user_data = pasta.path() / "usuario";
        os.game_data = pasta.path() / "jogo";
        engine::files::make_dirs(os.user_data);
        engine::files::make_dirs(os.game_data);
        fs.add_base(QUORIM_GAME_DATA_DIR);
        fs.add_base(os.game_data);
        tree.set_os(os);
        tree.set_game_fs(fs);
        // This setting is static and holds a pointer to a member of the fixture, so the destructor
        // has to set it back to null before fs goes away.
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        // The sink captures this fixture, which is why the destructor replaces it before the log
        // vector is destroyed.
        engine::Log::set_sink([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
        Singletons::registrar_cenas(tree.scene_registry());
        Singletons::criar(tree);
        // The field's scene must be registered before load_map asks for it by the same key.
        tree.scene_registry().register_scene(CAMPO, [] { return campo(); });
        Node* raiz = tree.get_root();
        auto* container = raiz->add_child(std::make_unique<engine::Node2D>("MapContainer"));
        // The director gets its container before load_map runs, so the loaded map has a place in
        // the tree.
        SceneDirector::de(*raiz)->set_map_container(container);
        // The role is global to the process, not to the tree; it is set before the map loads and
        // put back by the destructor.
        Papel::definir(Papel::Qual::CLIENTE);
        mapa = SceneDirector::de(*raiz)->load_map(CAMPO);
        bus = EventBus::de(*raiz);
        rede = Rede::de(*raiz);
        // The mirror tells the own record from the others by this id, so it is set before any
        // frame is emitted.
        rede->meu_id = EU;
        mundo = raiz->add_child(std::make_unique<engine::Node2D>("World"));
        eu = mundo->add_child(Player::criar(true));
        // The player owns its door for requests, while the door is built with a reference to that
        // same player. One test checks that it names bodies by the mirror's ids.
        eu->usar_pedidos(std::make_unique<PedidosDoCliente>(*eu));
        eu->apply_class(classe("archer"));
        espelho = mundo->add_child(std::make_unique<Espelho>());
        espelho->espelhar(eu, std::string(Player::CENA));
    }
    // Undoes the process-wide state, so that the next test does not start with a sink or a locale
    // pointing into a dead fixture. This body runs before any member is destroyed, so the tree is
    // still alive for desligar and log lines written while it is torn down no longer reach the
    // vector.
    ~EspelhoTest() override {
        rede->desligar();
        engine::Log::set_sink({});
        Papel::definir(Papel::Qual::SOZINHO);
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    std::shared_ptr<const CharacterClass> classe(std::string_view id) {
        return Definitions::of(tree).items().character_class(id);
    }
    Variant roupa(std::string_view classe_id) { return Definitions::of(tree).outfits().default_for(classe_id); }
    // Emits a frame as already decoded records, bypassing the packed byte format. The ids in
    // sumiram are those reported gone; with an empty list, bodies missing from the frame stay
    // until the silence time is over.
    void quadro(std::vector<Variant> registros, std::vector<int64_t> sumiram = {}) {
        Variant s = Variant::array();
        for (int64_t id : sumiram) {
            s.push_back(id);
        }
        rede->quadro_recebido.emit(1, Variant(registros), s);
    }
    // The default for proprio is an object without keys, which leaves the local player's own state
    // as it is, so tests about other bodies can omit it.
    void detalhes(std::vector<Variant> entidades, const Variant& proprio = Variant::object()) {
        rede->detalhes_recebidos.emit(Variant(entidades), proprio);
    }
    void evento(const Variant& e) { rede->evento_recebido.emit(e); }
    void passar(double segundos) {
        // The small margin absorbs rounding in the running sum: 0.05 has no exact binary form, and
        // ten additions can end just below 0.5, which would cause an eleventh step.
        for (double t = 0.0; t < segundos - 1e-9; t += QUADRO) {
            tree.step(QUADRO);
        }
    }
    // Gives null both when the id has no body and when its body is not a Player, such as a
    // monster.
    Player* jogador(int64_t id) { return dynamic_cast<Player*>(espelho->corpo_de(id)); }
    bool sprite_visivel(const Node* corpo) {
        const auto* s = corpo->get_node_as<engine::Node2D>("Sprite");
        // A body without a Sprite child counts as not visible, so a check for a hidden body would
        // also pass if the node were missing.
        return s && s->is_visible();
    }
    int linhas(std::string_view inicio) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            // Searching backwards from position 0 can match just at the start, so this is a prefix
            // test that does not scan the rest of the line.
            return l.rfind(inicio, 0) == 0;
        }));
    }
    // Collects the mirror's direct children of one type in child order. A node queued for deletion
    // is still a child until the tree frees it, so it is skipped to keep the counts to what is
    // still in play.
    template <class T>
    std::vector<T*> filhos_do_espelho() {
        std::vector<T*> achados;
        for (Node* n : espelho->get_children()) {
            if (auto* t = dynamic_cast<T*>(n); t && !n->is_queued_for_deletion()) {
                achados.push_back(t);
            }
        }
        return achados;
    }

    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    std::vector<std::string> log;
    // Declared after the OS, the file system and the log, so it is destroyed before them: members
    // go in reverse order, and the tree refers to the first two.
    engine::SceneTree tree;
    // These pointers borrow nodes that the tree owns; none of them may be deleted here.
    GameMap* mapa = nullptr;
    EventBus* bus = nullptr;
    Rede* rede = nullptr;
    engine::Node2D* mundo = nullptr;
    Player* eu = nullptr;
    Espelho* espelho = nullptr;
};

TEST_F(EspelhoTest, the_own_record_drives_the_local_player_and_never_makes_a_body) {
    const int arqueiro = especie("data/classes/archer");
    quadro({registro(EU, arqueiro, 5, 5)});
    EXPECT_EQ(espelho->quantos(), 0);
    EXPECT_EQ(Grid::celula_logica_de(eu), (engine::Vector2i{5, 5}));
    EXPECT_FALSE(eu->movement()->is_moving()) << "the first placement jumps";
    // The record's rumo of 2 is what arrives as LEFT.
    EXPECT_EQ(eu->movement()->facing, Direction::LEFT);
    EXPECT_EQ(eu->stats()->health, 100);
    EXPECT_EQ(eu->stats()->max_health(), 120);

    // From x 5 to 6 is one cell, so the body walks there.
    quadro({registro(EU, arqueiro, 6, 5)});
    EXPECT_TRUE(eu->movement()->is_moving()) << "a neighbouring cell slides";
    // From x 6 to 12 is six cells, too far for a step. The jump also has to end the slide that the
    // previous record began.
    quadro({registro(EU, arqueiro, 12, 5)});
    EXPECT_FALSE(eu->movement()->is_moving()) << "a far cell jumps";
    EXPECT_EQ(Grid::celula_logica_de(eu), (engine::Vector2i{12, 5}));
    EXPECT_EQ(espelho->quantos(), 0);
    // A mirrored body with no news for this long would be removed; the local player gets none here
    // and must outlive it.
    passar(Espelho::SILENCIO_ATE_SUMIR + 1.0);
    EXPECT_TRUE(engine::is_instance_valid(eu)) << "the local player is never silenced";
}

TEST_F(EspelhoTest, a_mirrored_player_is_disarmed_and_shows_once_its_outfit_is_accepted) {
    Variant vestido = roupa("archer");
    // Sent before any record names this id, so the mirror has no body to put it on and must keep
    // it until the first record makes one.
    detalhes({Variant{{"id", OUTRO}, {"nome", "Bia"}, {"level", 9}, {"guild_tag", "LOBO"}, {"outfit", vestido},
                      {"passo", 0.2}}});
    std::vector<int64_t> niveis;
    quadro({registro(OUTRO, especie("data/classes/archer"), 3, 4)});
    Player* bia = jogador(OUTRO);
    ASSERT_NE(bia, nullptr);
    // Connected after the body was made, so the level 9 it started with cannot show up here; the
    // list holds later changes.
    bia->stats()->leveled_up.connect([&](int64_t n) { niveis.push_back(n); });
    // The node's name is a fixed prefix followed by the network id, 41 here.
    EXPECT_EQ(bia->get_name(), "Espelho41");
    EXPECT_EQ(Espelho::nome_de(bia), OUTRO);
    EXPECT_EQ(eu->pedidos()->id_na_rede(bia), OUTRO) << "the client's door names it as the mirror does";
    EXPECT_FALSE(bia->controle_local());
    EXPECT_EQ(bia->get_parent(), espelho);
    // Details that came before the body are on it from the start.
    EXPECT_EQ(bia->display_name(), "Bia");
    EXPECT_EQ(bia->guild_tag, "LOBO");
    EXPECT_EQ(bia->level(), 9);
    // The passo from the details becomes the time the body takes for a step.
    EXPECT_DOUBLE_EQ(bia->movement()->rede_tempo_do_passo, 0.2);
    EXPECT_TRUE(sprite_visivel(bia));
    EXPECT_EQ(Grid::celula_logica_de(bia), (engine::Vector2i{3, 4}));
    // Disarmed: no logic of its own runs, nothing collides with it.
    EXPECT_FALSE(bia->is_processing());
    EXPECT_FALSE(bia->is_physics_processing());
    // Without a layer nothing finds the body, and without a mask it finds nothing; both must be
    // zero to take it out of collisions.
    EXPECT_EQ(bia->get_collision_layer(), 0u);
    EXPECT_EQ(bia->get_collision_mask(), 0u);
    // Every component is asked for itself, because a body that does not process says nothing about
    // the nodes below it.
    for (Node* membro : std::vector<Node*>{bia->combat(), bia->stats(), bia->spells(), bia->input()}) {
        ASSERT_NE(membro, nullptr);
        EXPECT_FALSE(membro->is_processing() || membro->is_physics_processing()) << membro->get_name();
    }
    EXPECT_FALSE(bia->camera()->is_processing());

    // A level seen for the first time is no level-up; a change later is.
    detalhes({Variant{{"id", OUTRO}, {"nome", "Bia"}, {"level", 10}, {"outfit", vestido}}});
    // Going from 9 to 10 is reported once, with the new level as the value.
    EXPECT_EQ(niveis, (std::vector<int64_t>{10}));
    EXPECT_EQ(bia->guild_tag, "") << "a tag that is absent is cleared";
    EXPECT_EQ(espelho->quantos(), 1);
}

TEST_F(EspelhoTest, a_mirrored_body_senses_nothing_around_it) {
    // Something to talk to right where the body stands.
    auto* zona = mapa->add_child(std::make_unique<engine::Area2D>("Zona"));
    // The zone has to be on the layer that interaction sensors look for; otherwise the empty
    // result below would prove nothing about the mirrored body.
    zona->set_collision_layer(Const::INTERACTABLE);
    zona->add_child(std::make_unique<engine::CollisionShape2D>("Forma", engine::Shape2D::rectangle({96, 96})));
    zona->set_global_position(Grid::centro_de({3, 4}));
    quadro({registro(OUTRO, especie("data/classes/archer"), 3, 4)});
    Player* bia = jogador(OUTRO);
    ASSERT_NE(bia, nullptr);
    // Half a second of steps gives the physics time to report overlaps, so an empty list means
    // that the sensor is off and not that it is too early.
    passar(0.5);
    ASSERT_NE(bia->interaction(), nullptr);
    EXPECT_FALSE(bia->interaction()->is_monitoring());
    EXPECT_TRUE(bia->interaction()->get_overlapping_areas().empty()) << "its sensor still looks around";
    // The local player's own sensor is the one that finds the zone.
    quadro({registro(EU, especie("data/classes/archer"), 3, 5)});
    passar(0.5);
    // This is the control case: the same zone is found by a sensor that is still on, so the zone
    // itself works.
    EXPECT_FALSE(eu->interaction()->get_overlapping_areas().empty());
}

TEST_F(EspelhoTest, the_first_sight_above_level_one_plays_no_level_up_effect) {
    // Watched from the moment the body enters, before its details are applied.
    std::vector<int64_t> niveis;
    // The body is made inside the emit of the frame, so connecting after that call would miss a
    // signal sent while the details are applied. This hook attaches while the body is entering the
    // tree.
    espelho->child_entered_tree.connect([&](Node* n) {
        if (auto* p = dynamic_cast<Player*>(n); p && p->stats()) {
            p->stats()->leveled_up.connect([&](int64_t l) { niveis.push_back(l); });
        }
    });
    detalhes({Variant{{"id", OUTRO}, {"nome", "Bia"}, {"level", 30}}});
    quadro({registro(OUTRO, especie("data/classes/knight"), 3, 4)});
    Player* bia = jogador(OUTRO);
    ASSERT_NE(bia, nullptr);
    EXPECT_EQ(bia->level(), 30);
    EXPECT_TRUE(niveis.empty());
    // The stats were recomputed for the level.
    EXPECT_GT(bia->stats()->max_mana(), 0);
    // The local player's own first details are no level-up either.
    std::vector<int64_t> meus;
    eu->stats()->leveled_up.connect([&](int64_t n) { meus.push_back(n); });
    detalhes({Variant{{"id", EU}, {"nome", "Eu"}, {"level", 12}}});
    // The level is read after the first record too, so neither the details nor the record may
    // report it as a level-up.
    quadro({registro(EU, especie("data/classes/archer"), 2, 2)});
    EXPECT_EQ(eu->level(), 12);
    EXPECT_TRUE(meus.empty());
    // With 12 already known, 13 is a real change and is reported exactly once.
    detalhes({Variant{{"id", EU}, {"nome", "Eu"}, {"level", 13}}});
    EXPECT_EQ(meus, (std::vector<int64_t>{13}));
}

TEST_F(EspelhoTest, an_outfit_the_class_refuses_keeps_the_body_hidden) {
    quadro({registro(OUTRO, especie("data/classes/archer"), 3, 4)});
    Player* bia = jogador(OUTRO);
    ASSERT_NE(bia, nullptr);
    EXPECT_FALSE(sprite_visivel(bia)) << "hidden until an outfit arrives";
    // A knight's outfit on an archer: the class refuses it and the body stays as it was, hidden.
    detalhes({Variant{{"id", OUTRO}, {"outfit", roupa("knight")}}});
    EXPECT_FALSE(sprite_visivel(bia));
    // A refusal is not final; the next outfit that the class accepts shows the body.
    detalhes({Variant{{"id", OUTRO}, {"outfit", roupa("archer")}}});
    EXPECT_TRUE(sprite_visivel(bia));
}

TEST_F(EspelhoTest, unchanged_details_are_applied_once) {
    const Variant d{{"id", OUTRO}, {"nome", "Bia"}, {"level", 3}, {"outfit", roupa("archer")}};
    detalhes({d});
    quadro({registro(OUTRO, especie("data/classes/archer"), 3, 4)});
    Player* bia = jogador(OUTRO);
    ASSERT_NE(bia, nullptr);
    int roupas = 0;
    bia->outfit_changed.connect([&] { ++roupas; });
    // Something else set locally stays: the same details are not applied again,
    // however often records and details repeat.
    bia->set_display_name("marca");
    for (int i = 0; i < 20; ++i) {
        quadro({registro(OUTRO, especie("data/classes/archer"), 3, 4)});
        detalhes({d});
    }
    EXPECT_EQ(bia->display_name(), "marca");
    Variant outra = roupa("archer");
    // Picks a colour that is sure to differ from the present one: 1 becomes 2, and anything else
    // becomes 1. Equal details would be skipped and the test would prove nothing.
    outra["colors"][0] = engine::as_int(outra["colors"][0]).value_or(0) == 1 ? 2 : 1;
    Variant mudou = d;
    mudou["outfit"] = outra;
    detalhes({mudou});
    // One signal in total: the twenty repeats gave none, and the changed colour gave one.
    EXPECT_EQ(roupas, 1);
    // The details are compared and applied as a whole, so a change in the outfit alone also writes
    // the name again and the marker is gone.
    EXPECT_EQ(bia->display_name(), "Bia");
}

TEST_F(EspelhoTest, a_dead_monster_hides_until_a_record_without_the_flag) {
    const int rato = especie("data/monsters/rat");
    quadro({registro(RATO, rato, 8, 8, 0, 20)});
    auto* m = dynamic_cast<Monster*>(espelho->corpo_de(RATO));
    ASSERT_NE(m, nullptr);
    tree.step(QUADRO);  // ready with its definition
    ASSERT_NE(m->data, nullptr);
    EXPECT_EQ(m->data->id, "rat");
    EXPECT_FALSE(m->ai->is_physics_processing());
    EXPECT_FALSE(m->combat->is_processing() || m->combat->is_physics_processing());
    EXPECT_EQ(m->stats->health, 20);
    EXPECT_TRUE(m->is_visible());
    // Death comes from the flag together with a health of 0. The monster is hidden, not removed,
    // so its node can be used again.
    quadro({registro(RATO, rato, 8, 8, Protocolo::E_MORTO, 0)});
    EXPECT_FALSE(m->is_visible());
    EXPECT_FALSE(m->is_alive());
    EXPECT_EQ(espelho->corpo_de(RATO), m) << "a dead monster stays in the table";
    // Without the flag the same node comes back, alive and at its new cell, with the default
    // health of 100.
    quadro({registro(RATO, rato, 9, 8)});
    EXPECT_TRUE(m->is_visible());
    EXPECT_TRUE(m->is_alive());
}

TEST_F(EspelhoTest, a_mirrored_monsters_plate_shows_its_name_over_its_head_and_the_health_its_records_carry) {
    const int rato = especie("data/monsters/rat");
    const int dragao = especie("data/monsters/dragon");
    // The rat has 30 of 120, a quarter, and the dragon 120 of 120, a full bar.
    quadro({registro(RATO, rato, 8, 8, 0, 30), registro(RATO + 1, dragao, 12, 8, 0, 120)});
    auto* m = dynamic_cast<Monster*>(espelho->corpo_de(RATO));
    auto* d = dynamic_cast<Monster*>(espelho->corpo_de(RATO + 1));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(d, nullptr);
    // The reference is used through several frames, which holds because death and return keep the
    // same monster node and its plate.
    NamePlate& placa = *m->plate;
    EXPECT_EQ(placa.rotulo()->get_text(), "Rat");
    EXPECT_DOUBLE_EQ(placa.fracao_de_vida(), 30.0 / 120.0);
    // No frame is drawn in this test, so the draw commands have to be rebuilt by hand before they
    // are counted.
    placa.update_draw_commands();
    EXPECT_EQ(placa.get_draw_commands().size(), 3u) << "border, background and the fill";
    EXPECT_DOUBLE_EQ(d->plate->fracao_de_vida(), 1.0);
    // Now 90 of 120, so the bar must follow the record to three quarters.
    quadro({registro(RATO, rato, 8, 8, 0, 90)});
    EXPECT_DOUBLE_EQ(placa.fracao_de_vida(), 90.0 / 120.0);
    quadro({registro(RATO, rato, 8, 8, Protocolo::E_MORTO, 0)});
    EXPECT_FALSE(placa.is_visible());
    // The plate was hidden with the dead monster; the first record without the flag must bring it
    // back with the new health, here full.
    quadro({registro(RATO, rato, 8, 8, 0, 120)});
    EXPECT_TRUE(placa.is_visible());
    EXPECT_DOUBLE_EQ(placa.fracao_de_vida(), 1.0);

    // The dragon's art (96 px frames, offset -32, scale 2) reaches 160 px
    // over its cell's centre: its plate ends 10 px over that.
    passar(QUADRO);
    // Adding altura and fundo gives the plate's lower edge relative to the body. The art's top is
    // at -32 * 2 - 96 = -160, and the gap puts the edge above it; negative y points up.
    EXPECT_DOUBLE_EQ(d->plate->altura() + d->plate->fundo(), -32 * 2 - 96 - NamePlate::FOLGA);
    // The same rule for the smaller rat: its art ends 16 + 24 = 40 px over the centre, so a height
    // fixed for the dragon would fail here.
    EXPECT_DOUBLE_EQ(m->plate->altura() + m->plate->fundo(), -16 - 24 - NamePlate::FOLGA);
    EXPECT_DOUBLE_EQ(d->plate->get_global_position().y, Grid::centro_de({12, 8}).y + d->plate->altura());
}

TEST_F(EspelhoTest, a_picture_of_mirrored_monsters_and_a_player_with_their_plates) {
    std::string erro;
    auto janela = engine::testing::janela_de_teste({528, 260}, fs, &erro);
    ASSERT_TRUE(janela) << erro;
    engine::Renderer& r = janela->renderer();
    r.set_clear_color(engine::Color::rgba8(52, 70, 48));
    // With the species' own maxima: the rat and the dragon unhurt, the
    // skeleton at a third.
    auto com = [](Variant v, int64_t vida, int64_t maximo) {
        v["vida"] = vida;
        v["vida_max"] = maximo;
        return v;
    };
    detalhes({Variant{{"id", OUTRO}, {"nome", "Bia"}, {"level", 9}, {"guild_tag", "LOBO"},
                      {"outfit", roupa("archer")}}});
    // The local player is put at cell 1, 1, away from the others, so that its art and plate do not
    // cover the bars to be sampled.
    quadro({registro(EU, especie("data/classes/archer"), 1, 1),
            com(registro(OUTRO, especie("data/classes/archer"), 4, 8), 70, 120),
            com(registro(RATO, especie("data/monsters/rat"), 6, 8), 18, 18),
            com(registro(RATO + 1, especie("data/monsters/skeleton"), 8, 8), 30, 90),
            com(registro(RATO + 2, especie("data/monsters/dragon"), 11, 9), 2400, 2400)});
    passar(QUADRO);

    engine::Transform2D vista;
    // Moves the world left and up, so the point 144, 240 lands in the window's top left corner.
    // The 528 x 260 window then shows x from 144 to 672 and y from 240 to 500.
    vista.origin = {-144, -240};
    r.set_view_transform(vista);
    r.draw_tree(tree);
    auto foto = r.read_pixels(&erro);
    ASSERT_TRUE(foto) << erro;
    const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(saida);
    // Saved before the colours are checked, so a failing check still leaves a picture to look at.
    EXPECT_TRUE(engine::save_png(*foto, saida / "monstros_no_espelho.png", &erro)) << erro;

    // Every bar in view, in its band's colour at its left end.
    for (int64_t id : {OUTRO, RATO, RATO + 1, RATO + 2}) {
        SCOPED_TRACE(id);
        Node* corpo = espelho->corpo_de(id);
        ASSERT_NE(corpo, nullptr);
        auto* m = dynamic_cast<Monster*>(corpo);
        // Monsters and players hold their plates in different members; jogador cannot be null
        // here, since a body that is not a monster is one of the players above.
        const NamePlate* placa = m ? m->plate : jogador(id)->placa();
        ASSERT_NE(placa, nullptr);
        // The bar is centred on the plate, so half its width to the left is its left end. Two
        // pixels in and two down get past the border, and the fill is sure to be there because
        // even the skeleton's bar is a third full.
        const engine::Vector2 ponto = vista.xform(placa->get_global_position()) +
                                      engine::Vector2{-NamePlate::BARRA_LARGURA / 2.0 + 2, placa->topo_da_barra() + 2};
        const engine::Color c = foto->get_pixel(static_cast<int>(ponto.x), static_cast<int>(ponto.y));
        const engine::Color e = NamePlate::cor_da_vida(placa->fracao_de_vida());
        // The picture stores eight bits per channel, so one step is about 0.004; the tolerance
        // allows around ten of them.
        EXPECT_NEAR(c.r, e.r, 0.04);
        EXPECT_NEAR(c.g, e.g, 0.04);
        EXPECT_NEAR(c.b, e.b, 0.04);
    }
    // A fraction of 30 / 90 shows that the maximum comes from the record and not from a fixed
    // value.
    EXPECT_DOUBLE_EQ(dynamic_cast<Monster*>(espelho->corpo_de(RATO + 1))->plate->fracao_de_vida(), 30.0 / 90.0);
}

TEST_F(EspelhoTest, bodies_leave_when_reported_gone_or_silent_and_come_back_new) {
    const int rato = especie("data/monsters/rat");
    // Five records, of which two make bodies: the others have id 0, the marker for no species, or
    // an index outside the known ones.
    quadro({registro(RATO, rato, 8, 8), registro(OUTRO, especie("data/classes/mage"), 2, 2), registro(0, rato, 1, 1),
            registro(60, Catalogo::NENHUMA, 1, 1), registro(61, 200, 1, 1)});
    EXPECT_EQ(espelho->quantos(), 2) << "id 0 and unknown species make nothing";
    quadro({}, {OUTRO});
    // The step lets the tree finish the removal before the table is read.
    tree.step(QUADRO);
    EXPECT_EQ(espelho->corpo_de(OUTRO), nullptr);
    EXPECT_EQ(espelho->quantos(), 1);

    // A weak reference turns null when the node is freed, which lets the test tell a freed body
    // from one merely dropped from the table.
    engine::WeakRef<Node> antigo = espelho->corpo_de(RATO);
    // Twice the silence time less 2 s passes in all before the next check, yet each stretch is 1 s
    // short of the limit, so the body stays.
    passar(Espelho::SILENCIO_ATE_SUMIR - 1.0);
    quadro({registro(RATO, rato, 8, 9)});  // news resets the silence
    passar(Espelho::SILENCIO_ATE_SUMIR - 1.0);
    EXPECT_EQ(espelho->corpo_de(RATO), antigo.get());
    // Now 0.2 s over the limit since the last record, and the body is gone.
    passar(1.2);
    EXPECT_EQ(espelho->quantos(), 0);
    EXPECT_EQ(antigo.get(), nullptr);
    quadro({registro(RATO, rato, 8, 9)});
    ASSERT_NE(espelho->corpo_de(RATO), nullptr);
    EXPECT_NE(espelho->corpo_de(RATO), antigo.get());
}

TEST_F(EspelhoTest, details_of_a_body_that_never_appears_are_dropped_after_the_silence_time) {
    // No body exists for 99, so its details wait; the own id is sent along to compare how long the
    // two are kept.
    detalhes({Variant{{"id", 99}, {"nome", "Ninguem"}}, Variant{{"id", EU}, {"nome", "Eu"}}});
    EXPECT_TRUE(espelho->tem_detalhes(99));
    passar(Espelho::SILENCIO_ATE_SUMIR - 1.0);
    detalhes({Variant{{"id", 99}, {"nome", "Ninguem"}}});  // still named: kept longer
    passar(Espelho::SILENCIO_ATE_SUMIR - 1.0);
    EXPECT_TRUE(espelho->tem_detalhes(99));
    // Counted from the second mention, 99 is 0.2 s over the limit. The own details were last sent
    // even earlier and still remain.
    passar(1.2);
    EXPECT_FALSE(espelho->tem_detalhes(99));
    EXPECT_TRUE(espelho->tem_detalhes(EU)) << "the own details stay";
}

TEST_F(EspelhoTest, the_own_state_applies_only_the_keys_it_carries) {
    StatsComponent* s = eu->stats();
    // Each piece of state gets a recognisable value first, so a missing key that was read as a
    // default would show up as a change.
    s->mana = 11;
    eu->stance()->definir(eu->character_class_data->stance);
    eu->stance()->ativar();
    eu->spells()->definir_esperas({{"multi_shot", 1.5}});
    eu->definir_espera_de_pocao(0.5, 2.0);
    const Variant slots = eu->loadout()->to_save();
    // Carries the ground list alone, so the values set above must survive this message as well.
    detalhes({}, Variant{{"drops", Variant::array({Variant{{"id", 5}, {"item", "hp_potion"}, {"casa", {{"x", 2}, {"y", 2}}}}})}});
    ASSERT_EQ(espelho->quantas_quedas(), 1u);

    // Nothing is carried, yet the message still counts as the own state having arrived, which is
    // what rede_pronto reports.
    detalhes({}, Variant::object());  // a guild refresh
    EXPECT_TRUE(eu->rede_pronto());
    EXPECT_EQ(s->mana, 11);
    EXPECT_TRUE(eu->stance()->esta_ativa());
    EXPECT_EQ(eu->spells()->esperas().size(), 1u);
    EXPECT_EQ(eu->loadout()->to_save(), slots);
    EXPECT_DOUBLE_EQ(eu->consumable_wait(), 0.5);
    EXPECT_DOUBLE_EQ(eu->consumable_last(), 2.0);
    EXPECT_EQ(espelho->quantas_quedas(), 1u) << "no list, no change to the ground";

    std::vector<std::string> sinais;
    s->mana_changed.connect([&](int64_t a, int64_t m) { sinais.push_back("mana " + std::to_string(a) + "/" + std::to_string(m)); });
    s->experience_changed.connect([&](int64_t a, int64_t) { sinais.push_back("xp " + std::to_string(a)); });
    // The message now names each key. A list that is present replaces the old one: the wait for
    // multi_shot goes, as it is not in the new esperas, and the empty drops clears the ground.
    detalhes({}, Variant{{"mana", 30},
                         {"mana_max", 80},
                         {"xp", 44},
                         {"speed", 1000000},
                         {"postura", false},
                         {"esperas", {{"piercing_shot", 3.0}}},
                         {"pocao_espera", 4.0},
                         {"pocao_intervalo", 6.0},
                         {"slots", {{"slots", Variant::array({"piercing_shot", ""})}}},
                         {"drops", Variant::array()}});
    EXPECT_EQ(s->mana, 30);
    EXPECT_EQ(s->max_mana(), 80);
    EXPECT_EQ(s->experience, 44);
    // One mana signal with both new numbers shows that the maximum is set before the signal goes
    // out; a 30 paired with the old maximum would fail. Experience is announced first, although
    // mana comes first in the message.
    EXPECT_EQ(sinais, (std::vector<std::string>{"xp 44", "mana 30/80"}));
    // The message asked for 1000000, so the value kept is the upper limit and not what was sent.
    EXPECT_EQ(s->replicated_speed, 100000) << "clamped";
    EXPECT_FALSE(eu->stance()->esta_ativa());
    EXPECT_EQ(eu->spells()->esperas(), (std::map<std::string, double>{{"piercing_shot", 3.0}}));
    EXPECT_DOUBLE_EQ(eu->consumable_wait(), 4.0);
    EXPECT_DOUBLE_EQ(eu->consumable_last(), 6.0);
    ASSERT_NE(eu->loadout()->no_slot(0), nullptr);
    EXPECT_EQ(eu->loadout()->no_slot(0)->id, "piercing_shot");
    EXPECT_EQ(espelho->quantas_quedas(), 0u);
}

TEST_F(EspelhoTest, possessions_equal_to_what_is_held_replace_nothing) {
    eu->dar_kit_inicial();
    int mochila = 0;
    int vestidos = 0;
    // Connected after the starting kit is given, so the signals it causes are not counted.
    eu->inventory()->changed.connect([&] { ++mochila; });
    eu->equipment()->changed.connect([&] { ++vestidos; });
    Variant posses{{"banco", eu->bank()->to_save()},
                   {"equipamento", eu->equipment()->to_save()},
                   {"inventario", eu->inventory()->to_save()},
                   {"pericias", eu->skills()->to_save()}};
    // Saved and sent back unchanged: the mirror must see that they are equal and leave the
    // components alone, so nothing listening to them is refreshed.
    detalhes({}, Variant{{"posses", posses}});
    EXPECT_EQ(mochila, 0);
    EXPECT_EQ(vestidos, 0);

    InventoryComponent vazia;
    // Just the backpack's part differs now, and each part is compared by itself, so the equipment
    // must stay quiet.
    posses["inventario"] = vazia.to_save();
    detalhes({}, Variant{{"posses", posses}});
    EXPECT_GT(mochila, 0);
    EXPECT_EQ(vestidos, 0) << "only the backpack changed";
    EXPECT_EQ(eu->inventory()->to_save(), vazia.to_save());
}

TEST_F(EspelhoTest, replica_ground_items_follow_the_latest_list) {
    auto lista = [](std::vector<Variant> itens) { return Variant{{"drops", Variant(itens)}}; };
    const Variant pocao{{"id", 5}, {"item", "hp_potion"}, {"quantidade", 3}, {"casa", {{"x", 4}, {"y", 6}}}, {"idade", 10.0}};
    const Variant ouro{{"id", 6}, {"item", "gold"}, {"casa", {{"x", 1}, {"y", 1}}}};
    // Four entries give two items: id 0 is refused, and so is an item name that the game data does
    // not have.
    detalhes({}, lista({pocao, ouro, Variant{{"id", 0}, {"item", "gold"}}, Variant{{"id", 8}, {"item", "nada"}}}));
    ASSERT_EQ(espelho->quantas_quedas(), 2u);
    ItemDrop* p = espelho->queda_de(5);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->replica);
    // The items hang on the map and not on the mirror, unlike the mirrored players.
    EXPECT_EQ(p->get_parent(), mapa);
    EXPECT_EQ(Espelho::nome_de(p), 5);
    EXPECT_EQ(p->quantity, 3);
    EXPECT_EQ(p->celula(), (engine::Vector2i{4, 6}));
    EXPECT_DOUBLE_EQ(p->age(), 10.0);
    // The gold was listed without a quantity, which counts as one.
    EXPECT_EQ(espelho->queda_de(6)->quantity, 1);

    // Held weakly, to see that the node is really freed and not just forgotten by the mirror.
    engine::WeakRef<ItemDrop> sumida = espelho->queda_de(6);
    Variant mais = pocao;
    mais["quantidade"] = 7;
    mais["idade"] = 12.5;
    // The list is the complete state of the ground and not a set of changes: the gold is missing
    // from it and so goes, while the potion with id 5 is updated in place.
    detalhes({}, lista({mais}));
    EXPECT_EQ(espelho->queda_de(5), p) << "listed again: the same node";
    EXPECT_EQ(p->quantity, 7);
    EXPECT_DOUBLE_EQ(p->age(), 12.5);
    tree.step(QUADRO);
    EXPECT_EQ(sumida.get(), nullptr);
    EXPECT_EQ(espelho->quantas_quedas(), 1u);

    espelho->limpar();
    tree.step(QUADRO);
    EXPECT_EQ(espelho->quantas_quedas(), 0u);
}

TEST_F(EspelhoTest, swings_and_shots_play_between_mirrored_bodies_and_the_local_player) {
    const int arqueiro = especie("data/classes/archer");
    quadro({registro(EU, arqueiro, 5, 5), registro(OUTRO, arqueiro, 8, 5)});
    Player* bia = jogador(OUTRO);
    ASSERT_NE(bia, nullptr);
    // An archer's swing is ranged: a harmless shot flies at the target.
    evento(Variant{{"tipo", "ataque"}, {"id", OUTRO}, {"alvo", EU}});
    std::vector<Projectile*> tiros = filhos_do_espelho<Projectile>();
    ASSERT_EQ(tiros.size(), 1u);
    EXPECT_EQ(tiros[0]->target(), eu);
    // The shot carries no damage: it shows the attack, while health arrives in the records.
    EXPECT_EQ(tiros[0]->damage(), 0);
    // A target of 0 and an actor without a body, 300, both leave the count at one.
    evento(Variant{{"tipo", "ataque"}, {"id", OUTRO}, {"alvo", 0}});
    evento(Variant{{"tipo", "ataque"}, {"id", 300}, {"alvo", EU}});
    EXPECT_EQ(filhos_do_espelho<Projectile>().size(), 1u) << "no target or no actor: nothing";

    evento(Variant{{"tipo", "flecha"}, {"id", OUTRO}, {"magia", "piercing_shot"}, {"alvo", EU}});
    tiros = filhos_do_espelho<Projectile>();
    // The tree is not stepped in between, so the first shot is still in flight and the new one is
    // second in child order.
    ASSERT_EQ(tiros.size(), 2u);
    EXPECT_EQ(tiros[1]->target(), eu);
    EXPECT_EQ(tiros[1]->damage(), 0);
    // A spell this class does not offer does nothing.
    evento(Variant{{"tipo", "flecha"}, {"id", OUTRO}, {"magia", "magic_missiles"}, {"alvo", EU}});
    evento(Variant{{"tipo", "magia"}, {"id", OUTRO}, {"magia", "fireball"}, {"centro", {{"x", 5}, {"y", 5}}}});
    EXPECT_EQ(filhos_do_espelho<Projectile>().size(), 2u);
    EXPECT_TRUE(filhos_do_espelho<GroundEffect>().empty());
    EXPECT_TRUE(filhos_do_espelho<GroundProjectile>().empty());
    // An offered area spell without a cast ball plays its effect at once.
    evento(Variant{{"tipo", "magia"}, {"id", OUTRO}, {"magia", "arrow_rain"}, {"centro", {{"x", 5}, {"y", 5}}}});
    EXPECT_EQ(filhos_do_espelho<GroundEffect>().size(), 1u);
}

TEST_F(EspelhoTest, a_cast_ball_flies_to_the_centre_and_the_effect_plays_on_arrival) {
    const int mago = especie("data/classes/mage");
    quadro({registro(OUTRO, mago, 3, 3)});
    evento(Variant{{"tipo", "magia"}, {"id", OUTRO}, {"magia", "fireball"}, {"centro", {{"x", 6}, {"y", 3}}}});
    ASSERT_EQ(filhos_do_espelho<GroundProjectile>().size(), 1u);
    // The effect must wait for the ball; both at once would show the blast before anything reached
    // the cell.
    EXPECT_TRUE(filhos_do_espelho<GroundEffect>().empty());
    bool efeito = false;
    // Up to 60 steps of 0.05 s, so 3 s for the flight. The loop ends at the first step with an
    // effect, and the ball must be gone, or queued to go, in that same step.
    for (int i = 0; i < 60 && !efeito; ++i) {
        tree.step(QUADRO);
        efeito = !filhos_do_espelho<GroundEffect>().empty();
    }
    EXPECT_TRUE(efeito) << "the effect plays when the ball arrives";
    EXPECT_TRUE(filhos_do_espelho<GroundProjectile>().empty());
}

TEST_F(EspelhoTest, notices_banners_and_talks_reach_the_hub) {
    std::vector<std::string> avisos;
    std::vector<std::string> banners;
    std::vector<Node*> conversas;
    bus->aviso_pedido.connect([&](const std::string& t) { avisos.push_back(t); });
    bus->global_event.connect([&](const Variant& e) { banners.push_back(engine::read_text(e, "categoria")); });
    bus->npc_interacted.connect([&](Node* npc, Node* quem) {
        conversas.push_back(npc);
        EXPECT_EQ(quem, eu);
    });
    evento(Variant{{"tipo", "recusa"}, {"texto", "Too far away."}});
    evento(Variant{{"tipo", "evento_global"}, {"categoria", "GLOBAL_ANNOUNCEMENT"}, {"text", "Oi"}});
    // A category that is not one of the known banners is dropped, so it is missing from the list
    // below.
    evento(Variant{{"tipo", "evento_global"}, {"categoria", "OUTRA"}});
    evento(Variant{{"tipo", "evento_global"}, {"categoria", "GLOBAL_EVENT_BLACK_SKULL"}, {"player", "Bia"}});
    EXPECT_EQ(avisos, (std::vector<std::string>{"Too far away."}));
    EXPECT_EQ(banners, (std::vector<std::string>{"GLOBAL_ANNOUNCEMENT", "GLOBAL_EVENT_BLACK_SKULL"}));

    Node* vila = mapa->add_child(std::make_unique<engine::Node2D>("Vila"));
    Npc* ferreiro = vila->add_child(std::make_unique<Npc>("Ferreiro"));
    // An Npc of the right type but outside the map, used to try paths that lead out of it.
    mundo->add_child(std::make_unique<Npc>("Fora"));
    evento(Variant{{"tipo", "npc"}, {"caminho", "Vila/Ferreiro"}});
    // From the map, two levels up is the root, so this path does name a real Npc; it is refused
    // because the target is not inside the map. The absolute path below must fail for the same
    // reason.
    evento(Variant{{"tipo", "npc"}, {"caminho", "../../World/Fora"}});
    evento(Variant{{"tipo", "npc"}, {"caminho", "/root/World/Fora"}});
    // Inside the map, but a plain Node2D and not an Npc, so no talk starts.
    evento(Variant{{"tipo", "npc"}, {"caminho", "Vila"}});
    EXPECT_EQ(conversas, (std::vector<Node*>{ferreiro}));
}

TEST_F(EspelhoTest, the_initial_world_is_asked_for_every_two_seconds_until_the_own_body_arrives) {
    // Tries at the first frame and every 2 s after it; without a transport
    // nothing is asked.
    passar(3.0);
    EXPECT_EQ(linhas(Espelho::PEDINDO_O_MUNDO), 0);
    // A transport that is still joining is enough to ask.
    ASSERT_TRUE(Segredo::gerar(os));
    ASSERT_TRUE(rede->entrar("127.0.0.1", 9));
    // Set again after joining, so that the record for EU further down is still taken as the own
    // one.
    rede->meu_id = EU;
    passar(1.1);  // the try at 4.05 s
    EXPECT_EQ(linhas(Espelho::PEDINDO_O_MUNDO), 1);
    // Brings the clock to about 6.0 s, just before the next try at 6.05 s, so the count must not
    // have moved.
    passar(1.9);
    EXPECT_EQ(linhas(Espelho::PEDINDO_O_MUNDO), 1);
    // At about 6.2 s the third interval is over and the second request goes out.
    passar(0.2);
    EXPECT_EQ(linhas(Espelho::PEDINDO_O_MUNDO), 2);

    // The initial world arrives reliably as a whole frame.
    const Protocolo::Bytes bytes = Protocolo::empacotar_quadro(
        Variant::array({registro(EU, especie("data/classes/archer"), 4, 4), registro(OUTRO, especie("data/classes/mage"), 6, 4)}), 3);
    // This frame goes through the packed bytes and their decoding, which the quadro helper skips.
    evento(Variant{{"tipo", "estado_inicial"}, {"quadro", Variant::binary(bytes)}});
    // Three bytes cannot hold a frame; it must change nothing, so the checks below still see the
    // first one.
    evento(Variant{{"tipo", "estado_inicial"}, {"quadro", Variant::binary({1, 2, 3})}});
    EXPECT_FALSE(espelho->esperando());
    // One body for two records: the own one moved the local player instead.
    EXPECT_EQ(espelho->quantos(), 1);
    EXPECT_EQ(Grid::celula_logica_de(eu), (engine::Vector2i{4, 4}));
    // Matched by its beginning, because the line goes on with a text that depends on the timing.
    EXPECT_EQ(linhas("World sync: authoritative player received after "), 1);
    // Long enough for two more tries, at about 8.05 s and 10.05 s, so an unchanged count shows
    // that the asking has stopped.
    passar(5.0);
    EXPECT_EQ(linhas(Espelho::PEDINDO_O_MUNDO), 2);
}

}  // namespace
