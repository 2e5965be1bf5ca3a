#pragma once

#include <memory>
#include <string_view>

#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tile_set.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/world/game_map/game_map.hpp"

namespace teste {

// A map scene root with one open ground layer "Base" of w × h cells from
// (0, 0), for scenes that load it as the current map.
inline std::unique_ptr<GameMap> mapa_aberto(std::string_view nome, int w, int h) {
    auto tiles = std::make_shared<engine::TileSet>();
    tiles->set_tile_size({Grid::TILE, Grid::TILE});
    tiles->add_physics_layer({Const::WORLD, Const::WORLD});
    auto fonte = std::make_unique<engine::TileSetAtlasSource>();
    fonte->set_texture("assets/tiles/teste.png");
    fonte->set_texture_region_size({Grid::TILE, Grid::TILE});
    fonte->create_tile({0, 0});
    tiles->add_source(0, std::move(fonte));
    auto raiz = std::make_unique<GameMap>(nome);
    auto* chao = raiz->add_child(std::make_unique<engine::TileMapLayer>("Base"));
    chao->set_tile_set(tiles);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            chao->set_cell({x, y}, 0, {0, 0});
        }
    }
    raiz->set_ground_layer(chao);
    return raiz;
}

}  // namespace teste
