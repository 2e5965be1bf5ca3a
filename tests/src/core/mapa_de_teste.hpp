#pragma once

#include <memory>
#include <string_view>

#include "engine/core/scene_tree.hpp"
#include "engine/render/node2d.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tile_set.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/selective_solid.hpp"

namespace teste {

// A map root in the group "map" with a ground layer "Base" painted over
// w × h cells from (0, 0) and an unpainted layer "Paredes" above it.
// Atlas tiles: CHAO has no collision, PAREDE a polygon on the WORLD physics
// layer, SO_JOGADOR a polygon only on a physics layer without the WORLD bit.
class MapaDeTeste {
public:
    static constexpr engine::Vector2i CHAO{0, 0};
    static constexpr engine::Vector2i PAREDE{1, 0};
    static constexpr engine::Vector2i SO_JOGADOR{2, 0};

    MapaDeTeste(int w, int h) {
        tile_set = std::make_shared<engine::TileSet>();
        tile_set->set_tile_size({Grid::TILE, Grid::TILE});
        tile_set->add_physics_layer({Const::WORLD, Const::WORLD});
        tile_set->add_physics_layer({Const::PLAYER, 0});
        auto fonte = std::make_unique<engine::TileSetAtlasSource>();
        fonte->set_texture("assets/tiles/teste.png");
        fonte->set_texture_region_size({Grid::TILE, Grid::TILE});
        fonte->create_tile(CHAO);
        const engine::TileData::Polygon quadrado{{0, 0}, {48, 0}, {48, 48}, {0, 48}};
        fonte->create_tile(PAREDE).add_collision_polygon(0, quadrado);
        fonte->create_tile(SO_JOGADOR).add_collision_polygon(1, quadrado);
        tile_set->add_source(0, std::move(fonte));

        mapa = tree.get_root()->add_child(std::make_unique<engine::Node2D>("Mapa"));
        mapa->add_to_group(Const::GROUP_MAP);
        base = camada("Base");
        paredes = camada("Paredes");
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                base->set_cell({x, y}, 0, CHAO);
            }
        }
    }
    ~MapaDeTeste() { Grid::esquecer_tudo(mapa); }
    MapaDeTeste(const MapaDeTeste&) = delete;
    MapaDeTeste& operator=(const MapaDeTeste&) = delete;

    engine::TileMapLayer* camada(std::string_view nome) {
        auto* l = mapa->add_child(std::make_unique<engine::TileMapLayer>(nome));
        l->set_tile_set(tile_set);
        return l;
    }
    void parede(Grid::Celula c) { paredes->set_cell(c, 0, PAREDE); }
    void buraco(Grid::Celula c) { base->erase_cell(c); }
    // A plain node on the map standing at the centre of `c`.
    engine::Node2D* corpo(std::string_view nome, Grid::Celula c) {
        auto* n = mapa->add_child(std::make_unique<engine::Node2D>(nome));
        n->set_position(Grid::centro_de(c));
        return n;
    }

    engine::SceneTree tree;
    std::shared_ptr<engine::TileSet> tile_set;
    engine::Node2D* mapa = nullptr;
    engine::TileMapLayer* base = nullptr;
    engine::TileMapLayer* paredes = nullptr;
};

// A solid that blocks only monsters, as travel points do.
class PortaoDeTeste final : public engine::Node2D, public SoParaMonstros {
public:
    PortaoDeTeste() : engine::Node2D("Portao") {}
};

}  // namespace teste
