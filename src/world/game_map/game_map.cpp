/*
 * Answers where players spawn, where they return, which region holds a point and how far the
 * camera may go, from a map's Tiled properties and metadata. Properties come in through
 * set_property; the ground layer arrives there as a name and becomes a node in _ready, unless
 * set_ground_layer supplies it directly. The queries then work from that layer, the markers below
 * the map and the metadata, with a fallback for a failed lookup. On leaving the tree the map has
 * Grid and Rota forget it.
 */
#include "src/world/game_map/game_map.hpp"

#include "engine/core/log.hpp"
#include "engine/world2d/tile_map_layer.hpp"
#include "engine/world2d/tiled_object.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/rota.hpp"

using engine::Rect2;
using engine::Variant;
using engine::Vector2;

namespace {

// "surface_bounds" as {"x","y","w","h"} or [x, y, w, h], in ground-layer cells.
bool ler_retangulo(const Variant& v, engine::Rect2i& saida) {
    if (v.is_object()) {
        // All four fields must be present; a partial object is refused and leaves `saida` as it
        // was.
        if (!engine::has_field(v, "x") || !engine::has_field(v, "y") || !engine::has_field(v, "w") ||
            !engine::has_field(v, "h")) {
            return false;
        }
        saida = {{static_cast<int>(engine::read_int(v, "x")), static_cast<int>(engine::read_int(v, "y"))},
                 {static_cast<int>(engine::read_int(v, "w")), static_cast<int>(engine::read_int(v, "h"))}};
        return true;
    }
    if (v.is_array() && v.size() == 4) {
        // The numbers are gathered in a local array first, so a bad third element cannot leave the
        // caller with half a rectangle.
        int n[4];
        for (std::size_t i = 0; i < 4; ++i) {
            auto x = engine::as_int(v[i]);
            if (!x) {
                return false;
            }
            n[i] = static_cast<int>(*x);
        }
        saida = {{n[0], n[1]}, {n[2], n[3]}};
        return true;
    }
    return false;
}

}  // namespace

GameMap::GameMap(std::string_view name) : engine::Node2D(name) {}

bool GameMap::set_property(std::string_view name, const Variant& value) {
    if (name == "display_name" && value.is_string()) {
        display_name = value.get<std::string>();
    } else if (name == "ground_layer" && value.is_string()) {
        _ground_layer_name = value.get<std::string>();
        // The old layer is dropped because _ready only looks a name up while no layer is held; a
        // kept one would hide the new name.
        _ground_layer.reset();
    } else if (name == "sky_lit" && value.is_boolean()) {
        sky_lit = value.get<bool>();
    } else if (name == "protection_zone" && value.is_boolean()) {
        protection_zone = value.get<bool>();
    } else if (name == "respawn_marker" && value.is_string()) {
        respawn_marker = value.get<std::string>();
    } else {
        // An unknown name and a known name with the wrong type both end here as false;
        // aplicar_propriedades has to tell them apart itself.
        return false;
    }
    return true;
}

void GameMap::aplicar_propriedades(const engine::TiledObject& objeto) {
    static constexpr std::string_view CAMPOS[] = {"display_name", "ground_layer", "sky_lit", "protection_zone",
                                                  "respawn_marker"};
    for (auto it = objeto.properties.begin(); it != objeto.properties.end(); ++it) {
        // The name is checked first so that a map's other custom properties pass silently and a
        // false from set_property can only mean a wrong type.
        bool campo = false;
        for (std::string_view c : CAMPOS) {
            campo = campo || c == it.key();
        }
        if (campo && !set_property(it.key(), it.value())) {
            engine::Log::warning("GameMap: " + objeto.file + ": property '" + it.key() + "' has the wrong type");
        }
    }
}

engine::TileMapLayer* GameMap::get_ground_layer() const {
    return _ground_layer.get();
}

void GameMap::set_ground_layer(engine::TileMapLayer* layer) {
    _ground_layer = layer;
    // Without a name _ready has nothing to resolve, so it neither replaces a layer set from code
    // nor warns about it.
    _ground_layer_name.clear();
}

void GameMap::_enter_tree() {
    add_to_group(Const::GROUP_MAP);
}

void GameMap::_ready() {
    if (!_ground_layer_name.empty() && !_ground_layer) {
        _ground_layer = get_node_as<engine::TileMapLayer>(_ground_layer_name);
        if (!_ground_layer) {
            engine::Log::warning("GameMap: " + get_name() + ": ground_layer '" + _ground_layer_name +
                                 "' is not a tile layer of the map");
        }
    }
}

void GameMap::_exit_tree() {
    Grid::esquecer_tudo(this);
    Rota::esquecer(this);
}

Vector2 GameMap::get_spawn_position(std::string_view marker) const {
    const auto* alvo = dynamic_cast<const engine::Node2D*>(find_child(marker, true));
    // A missing marker and one that is not a Node2D both give null here, and the map's own origin
    // stands in.
    if (!alvo) {
        engine::Log::warning(get_name() + ": marcador de spawn '" + std::string(marker) + "' nao encontrado.");
        return get_global_position();
    }
    return alvo->get_global_position();
}

Vector2 GameMap::get_respawn_position() const {
    // An empty or unresolved respawn marker falls through, without a warning of its own, to the
    // default spawn marker.
    if (!respawn_marker.empty()) {
        if (const auto* m = get_node_as<engine::Node2D>(respawn_marker)) {
            return m->get_global_position();
        }
    }
    return get_spawn_position();
}

Variant GameMap::region_at(Vector2 ponto) const {
    // Zones are written in map cells, so the world point is first made local; a moved map keeps
    // its regions.
    const Grid::Celula c = Grid::celula_de(to_local(ponto));
    const Variant zonas = get_meta("zonas", Variant::array());
    if (!zonas.is_array()) {
        return Variant::object();
    }
    for (const Variant& z : zonas) {
        if (!z.is_object()) {
            continue;
        }
        const int64_t x = engine::read_int(z, "x");
        const int64_t y = engine::read_int(z, "y");
        const int64_t w = engine::read_int(z, "w");
        const int64_t h = engine::read_int(z, "h");
        // The far edges are excluded: x = 4 with w = 3 covers cells 4, 5 and 6. Adjoining zones
        // therefore do not overlap, and a width or height of zero matches nothing.
        if (c.x >= x && c.x < x + w && c.y >= y && c.y < y + h) {
            return z;
        }
    }
    return Variant::object();
}

std::string GameMap::get_display_name() const {
    return display_name.empty() ? get_name() : display_name;
}

Rect2 GameMap::get_camera_bounds() const {
    const engine::TileMapLayer* chao = get_ground_layer();
    if (!chao) {
        engine::Log::warning(get_name() + ": ground_layer nao definido; camera sem limites.");
        return {};
    }
    engine::Rect2i celulas = chao->get_used_rect();
    engine::Rect2i marcado;
    // An absent or malformed mark leaves the painted rectangle in force.
    if (ler_retangulo(get_meta("surface_bounds"), marcado)) {
        celulas = marcado;
    }
    constexpr double T = Const::TILE_SIZE;
    // The corner goes through the full transform, but the size takes only the scale, since a
    // position offset must not stretch it. With a scale of 2, cells at (2, 3) sized 10 × 5 start
    // at the global point of (2T, 3T) and measure 20T × 10T.
    const Vector2 canto = chao->to_global({celulas.position.x * T, celulas.position.y * T});
    const Vector2 escala = chao->get_global_transform().scale();
    return {canto, {celulas.size.x * T * escala.x, celulas.size.y * T * escala.y}};
}
