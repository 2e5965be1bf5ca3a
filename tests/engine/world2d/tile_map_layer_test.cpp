/*
 * Checks a tile map layer from painting to drawing. Cells are set by coordinates with a source id,
 * atlas position and alternative, then read back, converted to and from local pixels, and turned
 * into draw commands. The tests share one small atlas builder, and the drawing tests must call
 * update_draw_commands() before reading the list.
 */
#include "engine/world2d/tile_map_layer.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

namespace engine {
namespace {

// Builds a set with one source, id 3. With a margin of 1 and spacing of 2, tile {2, 1} starts at 1
// + 2 × 18 = 37 across and 1 + 18 = 19 down. The pointer `alt` is used before the source is moved
// into the set.
std::shared_ptr<TileSet> um_atlas() {
    auto ts = std::make_shared<TileSet>();
    ts->set_tile_size({16, 16});
    auto fonte = std::make_unique<TileSetAtlasSource>();
    fonte->set_texture("assets/tiles/a.png");
    fonte->set_texture_region_size({16, 16});
    fonte->set_margins({1, 1});
    fonte->set_separation({2, 2});
    fonte->create_tile({0, 0}).set_custom_data("role", "CHAO");
    fonte->create_tile({2, 1});
    TileData* alt = fonte->create_alternative_tile({2, 1}, 1);
    alt->set_custom_data("role", "TRANSITION");
    alt->set_flip_h(true);
    ts->add_source(3, std::move(fonte));
    return ts;
}

TEST(TileMapLayer, celulas_e_retangulo_usado) {
    TileMapLayer camada("Base");
    camada.set_tile_set(um_atlas());
    EXPECT_EQ(camada.get_used_rect(), Rect2i{});
    camada.set_cell({-2, 3}, 3, {0, 0});
    camada.set_cell({4, -1}, 3, {2, 1}, 1);
    camada.set_cell({1, 1}, 3, {3, 3});  // a tile the atlas lacks
    // The size counts both end cells: columns -2 to 4 make 7, rows -1 to 3 make 5.
    EXPECT_EQ(camada.get_used_rect(), (Rect2i{{-2, -1}, {7, 5}}));
    // Cells come back by row, then column, not in painting order. The cell whose tile is missing
    // still counts as used.
    EXPECT_EQ(camada.get_used_cells(), (std::vector<Vector2i>{{4, -1}, {1, 1}, {-2, 3}}));
    EXPECT_EQ(camada.get_cell_source_id({4, -1}), 3);
    EXPECT_EQ(camada.get_cell_atlas_coords({4, -1}), (Vector2i{2, 1}));
    EXPECT_EQ(camada.get_cell_alternative_tile({4, -1}), 1);
    EXPECT_EQ(camada.get_cell_source_id({0, 0}), TileMapLayer::NO_SOURCE);
    EXPECT_EQ(camada.get_cell_alternative_tile({0, 0}), -1);
    ASSERT_NE(camada.get_cell_tile_data({4, -1}), nullptr);
    EXPECT_EQ(camada.get_cell_tile_data({4, -1})->get_custom_data("role"), "TRANSITION");
    EXPECT_EQ(camada.get_cell_tile_data({-2, 3})->get_custom_data("role"), "CHAO");
    EXPECT_TRUE(camada.get_cell_tile_data({-2, 3})->get_custom_data("nada").is_null());
    EXPECT_EQ(camada.get_cell_tile_data({1, 1}), nullptr);
    EXPECT_EQ(camada.get_cell_tile_data({9, 9}), nullptr);

    // A tile added to the atlas after painting is found; erasing the corner cells shrinks the rectangle.
    camada.get_tile_set()->get_source(3)->create_tile({3, 3});
    EXPECT_NE(camada.get_cell_tile_data({1, 1}), nullptr);
    camada.erase_cell({-2, 3});
    // Without a source, set_cell() empties the cell, so {1, 1} is the one left.
    camada.set_cell({4, -1});
    EXPECT_EQ(camada.get_used_rect(), (Rect2i{{1, 1}, {1, 1}}));
    // Replacing the source is seen by the cells painted with it.
    camada.get_tile_set()->add_source(3, std::make_unique<TileSetAtlasSource>());
    // Id 3 still exists, but the new source has no tiles, so the lookup gives null.
    EXPECT_EQ(camada.get_cell_tile_data({1, 1}), nullptr);
    camada.clear();
    EXPECT_EQ(camada.get_used_cells_count(), 0);
}

TEST(TileMapLayer, conversoes_locais) {
    TileMapLayer camada;
    camada.set_tile_set(um_atlas());
    struct Caso { Vector2 local; Vector2i celula; };
    // Division rounds down, not toward zero: -0.1 / 16 lands in cell -1 and -16.1 / 16 in cell -2,
    // while exactly -16 is still cell -1.
    const Caso casos[] = {{{0, 0}, {0, 0}}, {{15.9, 16}, {0, 1}}, {{-0.1, -16}, {-1, -1}}, {{-16.1, 40}, {-2, 2}}};
    for (const Caso& c : casos) {
        EXPECT_EQ(camada.local_to_map(c.local), c.celula);
    }
    // The result is the cell's centre: -1 × 16 + 8 = -8 and 2 × 16 + 8 = 40.
    EXPECT_EQ(camada.map_to_local({-1, 2}), (Vector2{-8, 40}));
    EXPECT_EQ(TileMapLayer().get_tile_size(), (Vector2i{16, 16}));
}

TEST(TileMapLayer, desenha_regioes_do_atlas_em_linhas) {
    auto ts = um_atlas();
    auto alto = std::make_unique<TileSetAtlasSource>();
    alto->set_texture("assets/tiles/arvore.png");
    alto->set_texture_region_size({16, 32});
    alto->create_tile({1, 0});
    ts->add_source(4, std::move(alto));
    TileMapLayer camada;
    camada.set_tile_set(ts);
    camada.set_cell({1, 0}, 3, {2, 1}, 1);
    // Painted after its right-hand neighbour but expected first in the list, since commands follow
    // rows from left to right.
    camada.set_cell({0, 0}, 3, {0, 0});
    camada.set_cell({0, 2}, 4, {1, 0});
    camada.set_cell({5, 5}, 9, {0, 0});  // no such source: nothing to draw
    camada.update_draw_commands();
    const std::vector<DrawCommand>& cmds = camada.get_draw_commands();
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].texture, "assets/tiles/a.png");
    EXPECT_EQ(cmds[0].rect, (Rect2{{0, 0}, {16, 16}}));
    EXPECT_EQ(cmds[0].source, (Rect2{{1, 1}, {16, 16}}));
    EXPECT_EQ(cmds[1].rect, (Rect2{{16, 0}, {16, 16}}));
    EXPECT_EQ(cmds[1].source, (Rect2{{37, 19}, {16, 16}})) << "margin 1, spacing 2";
    EXPECT_TRUE(cmds[1].flip_h);
    EXPECT_EQ(cmds[2].texture, "assets/tiles/arvore.png");
    // Cell {0, 2} ends at y = 48, so a picture 32 high starts at 16.
    EXPECT_EQ(cmds[2].rect, (Rect2{{0, 16}, {16, 32}})) << "a tall tile stands on its cell's bottom";
    EXPECT_EQ(cmds[2].source, (Rect2{{16, 0}, {16, 32}}));
}

TEST(TileMapLayer, ladrilho_transposto_gira_um_quarto) {
    auto ts = um_atlas();
    TileData* t = ts->get_source(3)->create_alternative_tile({0, 0}, 4);
    t->set_transpose(true);
    TileMapLayer camada;
    camada.set_tile_set(ts);
    camada.set_cell({1, 1}, 3, {0, 0}, 4);
    camada.update_draw_commands();
    ASSERT_EQ(camada.get_draw_commands().size(), 1u);
    const DrawCommand& c = camada.get_draw_commands()[0];
    // A transposed tile is drawn around the origin, and the transform carries it to the cell's
    // centre, 16 + 8 = 24 on both axes.
    EXPECT_EQ(c.rect, (Rect2{{-8, -8}, {16, 16}}));
    EXPECT_TRUE(c.flip_v);
    // The picture's top-left pixel, mirrored to the rectangle's bottom-left,
    // turns back to the cell's top-left corner, as a transpose keeps it.
    const Vector2 canto = c.transform.xform({-8, 8});
    EXPECT_NEAR(c.transform.origin.x, 24, 1e-9);
    EXPECT_NEAR(c.transform.origin.y, 24, 1e-9);
    EXPECT_NEAR(c.transform.rotation(), std::numbers::pi / 2, 1e-9);
    EXPECT_NEAR(canto.x, 16, 1e-9);
    EXPECT_NEAR(canto.y, 16, 1e-9);
}

}  // namespace
}  // namespace engine
