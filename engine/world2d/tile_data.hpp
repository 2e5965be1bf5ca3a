#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// What a tile set knows of one tile (or one alternative of it): its custom
// data by layer name, its collision polygons per physics layer of the tile set,
// and how it is drawn (mirrored or transposed).
class TileData final {
public:
    using Polygon = std::vector<Vector2>;

    // Null when the tile carries nothing under `layer_name`.
    const Variant& get_custom_data(std::string_view layer_name) const;
    void set_custom_data(std::string_view layer_name, Variant valor);
    const Variant& get_custom_data_dict() const { return _custom; }

    int get_collision_polygons_count(int physics_layer) const;
    // Empty when there is no such polygon.
    const Polygon& get_collision_polygon_points(int physics_layer, int index) const;
    void add_collision_polygon(int physics_layer, Polygon points);

    bool get_flip_h() const { return _flip_h; }
    bool get_flip_v() const { return _flip_v; }
    bool get_transpose() const { return _transpose; }
    void set_flip_h(bool ligado) { _flip_h = ligado; }
    void set_flip_v(bool ligado) { _flip_v = ligado; }
    void set_transpose(bool ligado) { _transpose = ligado; }

private:
    Variant _custom = Variant::object();
    std::vector<std::vector<Polygon>> _polygons;  // by physics layer
    bool _flip_h = false;
    bool _flip_v = false;
    bool _transpose = false;
};

}  // namespace engine
