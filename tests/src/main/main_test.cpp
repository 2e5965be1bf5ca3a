#include "src/main/main.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/core/character_class.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/main/singletons.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/world/game_map/game_map.hpp"
#include "src/world/gates/map_gate.hpp"
#include "src/world/lighting/map_lighting.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

// A tree as the program builds it, over the build's game data (the authored
// data, the maps and the drawn art), with the log captured.
struct Partida {
    Partida() {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        os.user_data = pasta.path();
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        Singletons::registrar_cenas(tree.scene_registry());
        Singletons::criar(tree, false);
        engine::Log::set_sink([this](engine::LogLevel nivel, std::string_view m) {
            if (nivel != engine::LogLevel::INFO) {
                log.emplace_back(m);
            }
        });
    }
    ~Partida() {
        engine::Log::set_sink({});
        Papel::definir(Papel::Qual::SOZINHO);
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    Main* comecar(Estrada estrada, Main::Cenas cenas = {}) {
        Main* m = tree.get_root()->add_child(std::make_unique<Main>(estrada, std::move(cenas)));
        tree.step(engine::SceneTree::physics_delta());
        return m;
    }
    GameMap* mapa() const { return SceneDirector::de(*tree.get_root())->current_map(); }
    bool disse(const std::string& texto) const { return std::find(log.begin(), log.end(), texto) != log.end(); }

    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    std::vector<std::string> log;
    engine::SceneTree tree;
};

TEST(Main, has_the_scene_contract) {
    Partida p;
    Main* m = p.comecar(Estrada::CLIENTE);
    ASSERT_NE(m->world(), nullptr);
    ASSERT_NE(m->map_container(), nullptr);
    EXPECT_EQ(m->map_container()->get_parent(), m->world());
    EXPECT_NE(m->ui(), nullptr);
}

TEST(Main, solo_road_plays_on_the_starting_map_with_the_mage) {
    Partida p;
    Main* m = p.comecar(Estrada::SOZINHO);
    GameMap* mapa = p.mapa();
    ASSERT_NE(mapa, nullptr);
    EXPECT_TRUE(p.log.empty()) << p.log.front();
    EXPECT_EQ(mapa->get_parent(), m->map_container());
    EXPECT_EQ(mapa->get_name(), "mundo");
    EXPECT_TRUE(GameState::de(*m)->is_playing());
    EXPECT_EQ(Papel::atual(), Papel::Qual::SOZINHO);
    ASSERT_NE(m->selected_class, nullptr);
    EXPECT_EQ(m->selected_class->resource_path(), "data/classes/mage");
    // The view stands at the spawn point, inside the map.
    ASSERT_NE(m->camera(), nullptr);
    EXPECT_EQ(m->camera()->get_position(), mapa->get_spawn_position());
    EXPECT_EQ(m->camera()->get_limits(), mapa->get_camera_bounds());
    // The map is lit, torches and all, and its gates lead somewhere.
    auto* luz = mapa->get_node_as<MapLighting>(MapLighting::NOME);
    ASSERT_NE(luz, nullptr);
    EXPECT_GT(luz->quantas_tochas(), 0);
    auto* tunel = mapa->get_node_as<MapGate>("TunelNorte");
    ASSERT_NE(tunel, nullptr);
    EXPECT_TRUE(tunel->has_meta("_viagem_conectada"));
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
    auto* jogador = m->world()->add_child(std::make_unique<engine::Node2D>("Jogador"));
    auto* outro = m->world()->add_child(std::make_unique<engine::Node2D>("Outro"));
    GameState::de(*m)->register_local_player(jogador);
    auto* anciao = p.mapa()->get_node_as<engine::Node>("Anciao");
    ASSERT_NE(anciao, nullptr);

    bus->npc_interacted.emit(anciao, outro);
    EXPECT_TRUE(avisos.empty()) << "another body's talk";
    bus->npc_interacted.emit(p.mapa()->get_node_as<engine::Node>("Mercador"), jogador);
    bus->npc_interacted.emit(p.mapa()->get_node_as<engine::Node>("Banqueiro"), jogador);
    bus->npc_interacted.emit(p.mapa()->get_node_as<engine::Node>("TunelNorte"), jogador);
    EXPECT_TRUE(avisos.empty());
    bus->npc_interacted.emit(anciao, jogador);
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
    const auto em = [](int x, int y) { return Grid::centro_de({x, y}); };
    const engine::Rect2 marca{{1, 2}, {3, 4}};
    const engine::Rect2 masmorra{{92 * 48.0, 2 * 48.0}, {28 * 48.0, 54 * 48.0}};
    const engine::Rect2 camara{{92 * 48.0, 56 * 48.0}, {28 * 48.0, 32 * 48.0}};

    camera->set_limits(marca);
    bus->player_moved.emit(jogador, em(20, 70));  // the desert: still floor 0
    EXPECT_EQ(camera->get_limits(), marca) << "surface regions share one view";
    bus->player_moved.emit(outro, em(105, 6));
    EXPECT_EQ(camera->get_limits(), marca) << "another body's step";
    bus->player_moved.emit(jogador, em(105, 6));
    EXPECT_EQ(camera->get_limits(), masmorra);
    camera->set_limits(marca);
    bus->player_moved.emit(jogador, em(100, 10));
    EXPECT_EQ(camera->get_limits(), marca) << "the same underground region";
    bus->player_moved.emit(jogador, em(105, 60));
    EXPECT_EQ(camera->get_limits(), camara);
    bus->player_moved.emit(jogador, em(20, 77));
    EXPECT_EQ(camera->get_limits(), mapa->get_camera_bounds());
}

TEST(Main, a_starting_map_that_fails_is_told_and_nothing_plays) {
    Partida p;
    Main::Cenas cenas;
    cenas.starting_map = "src/world/maps/nao/existe";
    Main* m = p.comecar(Estrada::SOZINHO, cenas);
    EXPECT_TRUE(p.disse(Main::FALHA_NO_MAPA));
    EXPECT_EQ(p.mapa(), nullptr);
    EXPECT_FALSE(GameState::de(*m)->is_playing());
    EXPECT_EQ(m->camera(), nullptr);
}

TEST(Main, server_road_loads_the_world_without_a_view) {
    Partida p;
    Main* m = p.comecar(Estrada::SERVIDOR);
    ASSERT_NE(p.mapa(), nullptr);
    EXPECT_TRUE(p.log.empty()) << p.log.front();
    EXPECT_EQ(m->camera(), nullptr);
    EXPECT_FALSE(p.mapa()->has_node(MapLighting::NOME));
    EXPECT_FALSE(GameState::de(*m)->is_playing());
}

TEST(Main, client_road_without_a_login_screen_says_so) {
    Partida p;
    p.comecar(Estrada::CLIENTE);
    EXPECT_TRUE(p.disse(Main::SEM_ENTRADA));
    EXPECT_EQ(p.mapa(), nullptr);
}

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
