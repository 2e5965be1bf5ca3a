/*
 * Stores one tile's custom data and collision polygons and answers lookups by reference. A missing
 * entry yields a shared empty value instead of an error, so callers need no check before reading.
 */
#include "engine/world2d/tile_data.hpp"

#include <cstddef>

namespace engine {

namespace {

// Static, so the reference handed out stays valid after the call.
const Variant& nulo() {
    static const Variant n;
    return n;
}

const TileData::Polygon& sem_poligono() {
    static const TileData::Polygon p;
    return p;
}

}  // namespace

const Variant& TileData::get_custom_data(std::string_view layer_name) const {
    const Variant* v = field(_custom, layer_name);
    return v ? *v : nulo();
}

void TileData::set_custom_data(std::string_view layer_name, Variant valor) {
    _custom[std::string(layer_name)] = std::move(valor);
}

int TileData::get_collision_polygons_count(int physics_layer) const {
    if (physics_layer < 0 || static_cast<std::size_t>(physics_layer) >= _polygons.size()) {
        return 0;
    }
    return static_cast<int>(_polygons[static_cast<std::size_t>(physics_layer)].size());
}

const TileData::Polygon& TileData::get_collision_polygon_points(int physics_layer, int index) const {
    // This covers a bad layer as well: its count is 0, so no index passes.
    if (index < 0 || index >= get_collision_polygons_count(physics_layer)) {
        return sem_poligono();
    }
    return _polygons[static_cast<std::size_t>(physics_layer)][static_cast<std::size_t>(index)];
}

void TileData::add_collision_polygon(int physics_layer, Polygon points) {
    if (physics_layer < 0) {
        return;
    }
    const auto i = static_cast<std::size_t>(physics_layer);
    // Layers skipped over are created empty: a first polygon on layer 2 leaves layers 0 and 1 with
    // a count of 0.
    if (_polygons.size() <= i) {
        _polygons.resize(i + 1);
    }
    // Growth can move the polygons of this layer, so references to them must not be kept across an
    // add.
    _polygons[i].push_back(std::move(points));
}

}  // namespace engine
