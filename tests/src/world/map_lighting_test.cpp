/*
 * Checks the map lighting without drawing anything: where torch lights are placed, how they
 * flicker, which tint the map gets and how strong the player's light is. A test usually writes the
 * texture files, builds a map, mounts the lighting on it and makes it follow the player, in that
 * order. After that it changes the world through the clock, the settings or the hub's player_moved
 * signal and reads the result from the nodes. The fixture's jogador is shared state: it belongs to
 * the map built last.
 */
#include "src/world/lighting/map_lighting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/render/canvas_modulate.hpp"
#include "engine/render/point_light2d.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tile_set.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/settings/settings.hpp"
#include "src/time_of_day/time_of_day.hpp"
#include "src/world/game_map/game_map.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::Color;
using engine::PointLight2D;
using engine::Vector2;
using engine::Vector2i;

// The third cell has a negative column, so a conversion from cell to position that rounds or
// clamps at zero would be noticed.
const Vector2i TORCH_CELLS[] = {{2, 3}, {5, 1}, {-4, 7}};
// An atlas coordinate, unlike the map cells above it. The tile is placed on the map to prove that
// it gets no light.
constexpr Vector2i UNLIT_TORCH{40, 2};
// The map stands away from the origin so that mixing up local and global positions gives a wrong
// answer.
constexpr Vector2 MAP_AT{96, 48};

// Alpha is not compared; the tints are judged by their three colour channels alone.
void expect_color(Color c, Color esperada) {
    EXPECT_NEAR(c.r, esperada.r, 1e-4);
    EXPECT_NEAR(c.g, esperada.g, 1e-4);
    EXPECT_NEAR(c.b, esperada.b, 1e-4);
}

// Looks at direct children only and keeps their order. Called on the lighting it gives the
// torches, called on the player it gives the player's own light.
std::vector<PointLight2D*> luzes_de(const engine::Node& no) {
    std::vector<PointLight2D*> luzes;
    for (engine::Node* filho : no.get_children()) {
        if (auto* luz = dynamic_cast<PointLight2D*>(filho)) {
            luzes.push_back(luz);
        }
    }
    return luzes;
}

// A game tree with the clock, the hub, the game state and the
// settings, and a map with three torches and an unlit one on its "Objects"
// layer, a region underground and the local player.
class Luz : public ::testing::Test {
protected:
    Luz() {
        tree.set_os(os);
        tree.set_game_fs(dados.fs);
        bus = tree.add_singleton(std::make_unique<EventBus>());
        estado = tree.add_singleton(std::make_unique<GameState>());
        ajustes = tree.add_singleton(std::make_unique<Settings>());
        relogio = tree.add_singleton(std::make_unique<TimeOfDay>());
        // With the clock stopped, the hour changes only where a test sets it, even when the tree
        // is stepped.
        relogio->correndo = false;
    }

    // The files hold just the letters png, not a picture, which is enough here because nothing is
    // rendered. Call this before iluminar, since the lights are left out when their textures are
    // absent.
    void com_texturas() {
        dados.write(MapLighting::TEXTURA_TOCHA, "png");
        dados.write(MapLighting::TEXTURA_JOGADOR, "png");
    }

    // Each call makes a new player too, overwrites jogador with it and registers it as the local
    // player. The tree owns the map, and the returned pointer only borrows it.
    GameMap* fazer_mapa(const char* nome = "Cripta") {
        auto mapa = std::make_unique<GameMap>(nome);
        mapa->set_position(MAP_AT);
        auto tiles = std::make_shared<engine::TileSet>();
        tiles->set_tile_size({48, 48});
        auto& fonte = tiles->add_source(0, std::make_unique<engine::TileSetAtlasSource>());
        fonte.create_tile(MapLighting::TOCHA);
        fonte.create_tile(UNLIT_TORCH);
        auto* objetos = mapa->add_child(std::make_unique<engine::TileMapLayer>("Objects"));
        objetos->set_tile_set(tiles);
        // The layer is shifted half a cell inside the map, so a torch's place depends on three
        // things: map, layer and cell. For cell (2, 3) that gives x = 96 + 96 + 24 = 216 and y =
        // 48 + 24 + 144 + 24 = 240.
        objetos->set_position({0, 24});
        for (const Vector2i c : TORCH_CELLS) {
            objetos->set_cell(c, 0, MapLighting::TOCHA);
        }
        objetos->set_cell({9, 9}, 0, UNLIT_TORCH);
        // Cells 10..14 × 0..4 lie one floor down; 20..24 × 0..4 name no floor.
        engine::Variant zonas = engine::Variant::array();
        zonas.push_back(engine::parse_json(R"({"x": 10, "y": 0, "w": 5, "h": 5, "floor": -1})").value());
        zonas.push_back(engine::parse_json(R"({"x": 20, "y": 0, "w": 5, "h": 5, "nome": "Praca"})").value());
        mapa->set_meta("zonas", zonas);
        GameMap* bruto = tree.get_root()->add_child(std::move(mapa));
        jogador = bruto->add_child(std::make_unique<engine::Node2D>("Jogador"));
        estado->register_local_player(jogador);
        return bruto;
    }

    // The map must come from fazer_mapa, because jogador is the player made there. montar comes
    // before seguir, as in the game's scenes built by hand.
    MapLighting* iluminar(GameMap* mapa, bool segue_o_ceu) {
        auto* luz = mapa->add_child(std::make_unique<MapLighting>());
        luz->montar(mapa, segue_o_ceu);
        luz->seguir(jogador);
        return luz;
    }

    // The local player reports a step to the map cell `celula`.
    void andar(Vector2i celula, engine::Node* quem = nullptr) {
        // The point is the cell's centre in world coordinates: cell (12, 2) becomes (696, 168).
        // The 24 pixel shift of the Objects layer is left out, because regions are counted in
        // cells of the map.
        const Vector2 ponto = MAP_AT + Vector2{celula.x * 48.0 + 24, celula.y * 48.0 + 24};
        bus->player_moved.emit(quem ? quem : jogador, ponto);
    }

    // Finds the light by its name under the player and gives null when none was made, which one
    // test relies on.
    PointLight2D* luz_do_jogador() const { return jogador->get_node_as<PointLight2D>(MapLighting::NOME_DA_LUZ); }


    // Declared first and so destroyed last: the log is still being captured while the tree and its
    // nodes are torn down.
    engine::testing::LogCapture log;
    engine::FakeOs os;
    engine::testing::DataFolder dados;
    engine::SceneTree tree;
    EventBus* bus = nullptr;
    GameState* estado = nullptr;
    Settings* ajustes = nullptr;
    TimeOfDay* relogio = nullptr;
    engine::Node2D* jogador = nullptr;
};

TEST_F(Luz, a_light_at_the_centre_of_every_torch_cell) {
    com_texturas();
    GameMap* mapa = fazer_mapa();
    MapLighting* luz = iluminar(mapa, true);
    const auto tochas = luzes_de(*luz);
    ASSERT_EQ(tochas.size(), std::size(TORCH_CELLS));
    EXPECT_EQ(luz->quantas_tochas(), 3);
    std::set<double> fases;
    for (const Vector2i c : TORCH_CELLS) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        // The cell's centre, on a layer 24 px below the map's origin.
        const Vector2 centro = MAP_AT + Vector2{c.x * 48.0 + 24, c.y * 48.0 + 24 + 24};
        PointLight2D* achada = nullptr;
        for (PointLight2D* t : tochas) {
            // Positions are compared exactly, which works because the offsets are whole pixels
            // that a floating point number holds without rounding.
            achada = t->get_global_position() == centro ? t : achada;
        }
        ASSERT_TRUE(achada);
        EXPECT_EQ(achada->get_texture(), MapLighting::TEXTURA_TOCHA);
        EXPECT_EQ(achada->get_color(), MapLighting::COR_TOCHA);
        EXPECT_EQ(achada->get_texture_scale(), 1.15);
        // No step has run since the lighting was mounted, so the flicker has not yet touched the
        // starting energy.
        EXPECT_EQ(achada->get_energy(), 1.0);
        const double fase = MapLighting::fase_da_tocha(c);
        EXPECT_GE(fase, 0.0);
        // The phase is an angle within one turn, and 6.27 lies just under two pi.
        EXPECT_LE(fase, 6.27);
        // Asking twice for the same cell must give the same phase, so it depends on the cell and
        // not on a random draw.
        EXPECT_EQ(fase, MapLighting::fase_da_tocha(c));
        fases.insert(fase);
    }
    EXPECT_EQ(fases.size(), 3u) << "each torch flickers in its own phase";
    auto* ceu = luz->get_node_as<engine::CanvasModulate>("Ceu");
    ASSERT_TRUE(ceu);
}

TEST_F(Luz, torches_flicker_within_bounds_unless_effects_are_reduced) {
    // Samples 26 seconds in steps of 13 milliseconds. The two waves weigh 0.6 and 0.4, so their
    // sum stays between -1 and 1, and the factor 0.14 gives the bounds 0.86 and 1.14.
    for (int i = 0; i < 2000; ++i) {
        const double e = MapLighting::energia_da_tocha(i * 0.013, 3.1, false);
        EXPECT_GE(e, 0.86);
        EXPECT_LE(e, 1.14);
    }
    EXPECT_NEAR(MapLighting::energia_da_tocha(0.0, 0.0, false), 1.0, 1e-12);
    const double t = 0.3;
    // Here k is 0.3 * 5 + 1 = 2.5. The waves give 0.359 and -0.358, nearly cancel, and leave an
    // energy of about 1.00015.
    const double k = t * 5.0 + 1.0;
    const double esperada = 1.0 + 0.14 * (0.6 * std::sin(k) + 0.4 * std::sin(1.7 * k));
    EXPECT_NEAR(MapLighting::energia_da_tocha(t, 1.0, false), esperada, 1e-12);

    com_texturas();
    MapLighting* luz = iluminar(fazer_mapa(), true);
    const auto tochas = luzes_de(*luz);
    std::set<double> vistas;
    for (int i = 0; i < 10; ++i) {
        tree.step(0.1);
        vistas.insert(tochas[0]->get_energy());
    }
    EXPECT_GT(vistas.size(), 5u);
    // The setting is changed on a lighting that is already running, so it has to be read again
    // while the game goes on and not just at mounting.
    ajustes->reduzir_efeitos = true;
    for (int i = 0; i < 10; ++i) {
        tree.step(0.1);
        for (PointLight2D* tocha : tochas) {
            EXPECT_EQ(tocha->get_energy(), 1.0);
        }
    }
}

TEST_F(Luz, the_tint_follows_the_sky_underground_and_maps_without_sky) {
    struct Caso {
        const char* nome;
        bool segue_o_ceu;
        double hora;
        Vector2i celula;  // where the local player stands
        Color esperada;
        // Expected strength is 0.7 times what the tint's strongest channel lacks to 1: NOITE has
        // 0.46, so 0.7 * 0.54 = 0.378, and a white tint gives 0.
        double energia_do_jogador;
    };
    const Color NOITE{0.24f, 0.28f, 0.46f, 1};
    const Caso casos[] = {
        {"dia ao ar livre", true, 8.0, {0, 0}, {1, 1, 1, 1}, 0.0},
        {"noite ao ar livre", true, 23.0, {0, 0}, NOITE, 0.378},
        {"entardecer", true, 18.5, {0, 0}, {0.76f, 0.68f, 0.66f, 1}, 0.7 * (1 - 0.76)},
        {"regiao sem andar conta como chao", true, 23.0, {21, 1}, NOITE, 0.378},
        {"subterraneo de dia", true, 8.0, {12, 2}, MapLighting::ESCURO_FECHADO, 0.231},
        {"subterraneo de noite", true, 23.0, {12, 2}, MapLighting::ESCURO_FECHADO, 0.231},
        {"mapa sem ceu de dia", false, 8.0, {0, 0}, MapLighting::ESCURO_FECHADO, 0.231},
        {"mapa sem ceu de noite", false, 23.0, {0, 0}, MapLighting::ESCURO_FECHADO, 0.231},
    };
    com_texturas();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case mounts its lighting at noon and only then moves to its own hour, so the
        // expected tint must arrive through the clock's change.
        relogio->definir_hora(12.0);
        GameMap* mapa = fazer_mapa();
        MapLighting* luz = iluminar(mapa, c.segue_o_ceu);
        andar(c.celula);
        relogio->definir_hora(c.hora);
        expect_color(luz->tinta(), c.esperada);
        expect_color(luz->get_node_as<engine::CanvasModulate>("Ceu")->get_color(), c.esperada);
        ASSERT_TRUE(luz_do_jogador());
        EXPECT_NEAR(luz_do_jogador()->get_energy(), c.energia_do_jogador, 1e-4);
        // The map is taken out before the next case builds another with the same name. The player
        // goes with it, so jogador is not to be used until fazer_mapa sets it again.
        tree.get_root()->remove_child(mapa);
    }
}

TEST_F(Luz, stepping_into_and_out_of_the_underground_switches_at_once) {
    com_texturas();
    relogio->definir_hora(23.0);
    MapLighting* luz = iluminar(fazer_mapa(), true);
    EXPECT_FALSE(luz->subterraneo());
    // Another body's step says nothing about the local player.
    auto* outro = jogador->get_parent()->add_child(std::make_unique<engine::Node2D>("Outro"));
    andar({12, 2}, outro);
    EXPECT_FALSE(luz->subterraneo());
    // No step follows the signal, so the switch has to happen inside the handler and not on the
    // next frame.
    andar({12, 2});
    EXPECT_TRUE(luz->subterraneo());
    expect_color(luz->tinta(), MapLighting::ESCURO_FECHADO);
    // The hour moving underground keeps the closed tint.
    relogio->definir_hora(8.0);
    expect_color(luz->tinta(), MapLighting::ESCURO_FECHADO);
    // Leaving brings the tint of the current hour, 8.0, and not that of the hour at which the
    // player went down.
    andar({3, 3});
    EXPECT_FALSE(luz->subterraneo());
    expect_color(luz->tinta(), {1, 1, 1, 1});
}

TEST_F(Luz, the_players_light_is_made_once_and_reused_by_the_next_map) {
    com_texturas();
    relogio->definir_hora(23.0);
    GameMap* primeiro = fazer_mapa("Primeiro");
    engine::Node2D* corpo = jogador;
    iluminar(primeiro, true);
    PointLight2D* luz = luz_do_jogador();
    ASSERT_TRUE(luz);
    EXPECT_EQ(luz->get_texture(), MapLighting::TEXTURA_JOGADOR);
    EXPECT_EQ(luz->get_color(), MapLighting::COR_JOGADOR);
    EXPECT_EQ(luz->get_texture_scale(), 1.0);
    EXPECT_NEAR(luz->get_energy(), 0.378, 1e-4);

    // The player moves to a map without sky: the same light, retuned.
    auto* segundo = tree.get_root()->add_child(std::make_unique<GameMap>("Segundo"));
    auto* outra = segundo->add_child(std::make_unique<MapLighting>());
    outra->montar(segundo, false);
    outra->seguir(corpo);
    // The pointer must be the same one: a second light on the body would add its brightness to the
    // first.
    EXPECT_EQ(luz_do_jogador(), luz);
    EXPECT_EQ(luzes_de(*corpo).size(), 1u);
    EXPECT_NEAR(luz->get_energy(), 0.231, 1e-4);
    EXPECT_EQ(outra->quantas_tochas(), 0) << "a map without an Objects layer has no torches";
}

TEST_F(Luz, missing_light_pictures_leave_the_lights_out_but_the_tint_works) {
    relogio->definir_hora(23.0);
    MapLighting* luz = iluminar(fazer_mapa(), true);
    EXPECT_TRUE(log.said({"MapLighting: textura de tocha ausente."}));
    // The map does have three torch cells; the count is of lights made, not of tiles found.
    EXPECT_EQ(luz->quantas_tochas(), 0);
    EXPECT_TRUE(luzes_de(*luz).empty());
    EXPECT_FALSE(luz_do_jogador());
    expect_color(luz->tinta(), {0.24f, 0.28f, 0.46f, 1});
    luz->seguir(nullptr);  // no player: nothing happens
    tree.step(0.1);
}

TEST_F(Luz, a_freed_lighting_hears_the_clock_and_the_hub_no_more) {
    com_texturas();
    GameMap* mapa = fazer_mapa();
    MapLighting* luz = iluminar(mapa, true);
    luz->queue_free();
    tree.step(0.1);
    // The hour and the step are sent after the lighting is gone. A connection left open would call
    // into a destroyed object, so getting through these two calls is the whole test, and luz must
    // not be touched any more.
    relogio->definir_hora(23.0);
    andar({12, 2});
    SUCCEED();
}

}  // namespace
