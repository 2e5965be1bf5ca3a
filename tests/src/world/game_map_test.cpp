/*
 * Loads maps through the test world's director, or builds a bare GameMap, and checks what the map
 * answers about its name, regions, markers, bounds and blocked cells. Cells are 48 pixels wide, so
 * the pixel values below are cell numbers times 48, plus 24 where a centre is meant. Warnings are
 * read back from the test world's log.
 */
#include "src/world/game_map/game_map.hpp"

#include <gtest/gtest.h>

#include "engine/world2d/tile_map_layer.hpp"
#include "src/world/gates/map_gate.hpp"
#include "tests/src/world/corpo_de_teste.hpp"
#include "tests/src/world/mundo_de_teste.hpp"

namespace {

using engine::Variant;

TEST(GameMap, reads_its_fields_and_regions_from_the_map_file) {
    MundoDeTeste m;
    GameMap* mapa = m.diretor->load_map(MundoDeTeste::VIAGEM);
    ASSERT_NE(mapa, nullptr);
    EXPECT_EQ(mapa->get_display_name(), "Vila de teste");
    EXPECT_FALSE(mapa->sky_lit);
    EXPECT_FALSE(mapa->protection_zone);
    EXPECT_TRUE(mapa->is_in_group("map"));
    ASSERT_NE(mapa->get_ground_layer(), nullptr);
    EXPECT_EQ(mapa->get_ground_layer()->get_name(), "Base");

    struct Caso {
        const char* nome;
        engine::Vector2 ponto;
        const char* regiao;  // "" for none
    };
    // The city covers cells 0 to 3 both ways. Pixel 3 * 48 + 47 = 191 is its last, and 4 * 48 =
    // 192 already belongs to the next cell, so a region's far edge is exclusive. The point (97,
    // 48) lies in both regions and goes to the first.
    const Caso casos[] = {
        {"canto da cidade", {0, 0}, "Cidade"},
        {"ultima celula da cidade", {3 * 48 + 47, 3 * 48 + 47}, "Cidade"},
        {"sobreposta: a primeira vence", {2 * 48 + 1, 48}, "Cidade"},
        {"logo depois da cidade", {4 * 48, 48}, "Caverna"},
        {"abaixo da cidade, fora da caverna", {48, 4 * 48}, ""},
        {"fora do mapa", {-1, -1}, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Variant r = mapa->region_at(c.ponto);
        EXPECT_EQ(engine::read_text(r, "nome"), c.regiao);
    }
    EXPECT_EQ(engine::read_int(mapa->region_at({5 * 48, 48}), "floor"), -1);
    EXPECT_EQ(engine::read_int(mapa->region_at({48, 5 * 48}), "floor", 0), 0);  // no region: floor 0

    // Centres of cells (1, 1) and (3, 1): 48 + 24 = 72 and 3 * 48 + 24 = 168. The bounds are 10 by
    // 8 cells.
    EXPECT_EQ(mapa->get_spawn_position(), (engine::Vector2{72, 72}));
    EXPECT_EQ(mapa->get_respawn_position(), (engine::Vector2{168, 72}));
    EXPECT_EQ(mapa->get_camera_bounds(), (engine::Rect2{{0, 0}, {480, 384}}));
    // The metadata counts in cells: x 1 becomes 48, y 2 becomes 96, and 3 by 4 cells become 144 by
    // 192.
    mapa->set_meta("surface_bounds", Variant{{"x", 1}, {"y", 2}, {"w", 3}, {"h", 4}});
    EXPECT_EQ(mapa->get_camera_bounds(), (engine::Rect2{{48, 96}, {144, 192}}));  // the painted cells are ignored
}

TEST(GameMap, missing_markers_and_ground_layer_fall_back_with_a_warning) {
    MundoDeTeste m;
    engine::Node* pai = m.tree.get_root();
    GameMap* mapa = pai->add_child(std::make_unique<GameMap>("Ermo"));
    mapa->set_position({10, 20});
    mapa->respawn_marker = "Nada";
    m.log.clear();
    // With neither the marker "Nada" nor "SpawnPoint" there, the answer is the map's own position.
    // Only the missing "SpawnPoint" is logged.
    EXPECT_EQ(mapa->get_respawn_position(), (engine::Vector2{10, 20}));
    EXPECT_EQ(mapa->get_camera_bounds(), engine::Rect2{});
    EXPECT_EQ(m.log, (std::vector<std::string>{"Ermo: marcador de spawn 'SpawnPoint' nao encontrado.",
                                               "Ermo: ground_layer nao definido; camera sem limites."}));
    EXPECT_EQ(mapa->get_display_name(), "Ermo");
}

// Made as a map author would with Tiled 1.8: a new map with the editor's
// defaults (orthogonal, CSV), a new tile set saved as .tsj, objects given
// their class as Type, saved as JSON (.json). Tiled 1.8 writes no map class.
TEST(GameMap, a_map_made_with_tiled_1_8_defaults_loads_and_plays) {
    MundoDeTeste m;
    GameMap* mapa = m.diretor->load_map("src/world/maps/teste/nova");
    ASSERT_NE(mapa, nullptr) << (m.log.empty() ? "" : m.log.back());
    EXPECT_EQ(mapa->get_display_name(), "Mapa novo");
    EXPECT_EQ(mapa->get_spawn_position(), (engine::Vector2{72, 72}));
    EXPECT_EQ(mapa->get_camera_bounds(), (engine::Rect2{{0, 0}, {288, 192}}));
    EXPECT_TRUE(Grid::bloqueada_por_tile(mapa, {2, 1})) << "the tile set's collision blocks";
    EXPECT_FALSE(Grid::bloqueada_por_tile(mapa, {1, 1}));

    auto* jogador = m.tree.get_root()->add_child(std::make_unique<CorpoDeTeste>());
    // Has to come before the first move, which checks and occupies cells on this map.
    jogador->movimento->usar_mapa(mapa);
    jogador->movimento->assentar_perto(Grid::celula_de(mapa->get_spawn_position()), 0);
    m.passo();
    EXPECT_EQ(jogador->movimento->celula(), (Grid::Celula{1, 1}));
    jogador->movimento->colocar({0, 3});  // onto "Portao", whose landing is "Chegada" at (5, 3)
    m.passo();
    m.passo();
    // Arrival is two cells above the landing: (5, 3) gives (5, 1).
    EXPECT_EQ(jogador->movimento->celula(), (Grid::Celula{5, 1}));
}

}  // namespace
