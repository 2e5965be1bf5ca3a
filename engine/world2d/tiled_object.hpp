#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/core/vector2.hpp"
#include "engine/world2d/collision_shape_2d.hpp"

namespace engine {

// One object of a Tiled map as its factory sees it (the map itself is handed
// to its root's factory the same way). Positions are in map pixels with the
// layer offsets applied: the top-left corner of a rectangle, ellipse or tile
// object, the point itself, or the origin of a polygon's points. `properties` holds the
// object's custom properties by name.
struct TiledObject {
    enum class Shape { RECTANGLE, ELLIPSE, POINT, POLYGON, POLYLINE };

    int id = 0;
    std::string name;
    std::string class_name;
    std::string file;  // the map file, for messages
    Shape shape = Shape::RECTANGLE;
    Vector2 position;
    Vector2 size;
    double rotation_degrees = 0.0;
    bool visible = true;
    std::vector<Vector2> points;  // POLYGON and POLYLINE, relative to `position`
    Variant properties = Variant::object();

    // A shape node for an area or body made from this object, placed at the
    // middle of the object: a rectangle, or a circle for an ellipse (its
    // larger axis). Null for points, polygons and objects without a size.
    std::unique_ptr<CollisionShape2D> make_collision_shape() const;
    // "object 'Portao' (id 4, class 'MapGate') in maps/a.tmj".
    std::string describe() const;
};

}  // namespace engine
