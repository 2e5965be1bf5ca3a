/*
 * Gives a map object its collision shape node and the label that names it in messages.
 */
#include "engine/world2d/tiled_object.hpp"

#include <algorithm>

namespace engine {

// Zero or negative width or height gives null before the kind is looked at. A 32 by 16 ellipse
// becomes a circle of radius 16 placed at (16, 8).
std::unique_ptr<CollisionShape2D> TiledObject::make_collision_shape() const {
    if (size.x <= 0.0 || size.y <= 0.0) {
        return nullptr;
    }
    std::unique_ptr<CollisionShape2D> forma;
    if (shape == Shape::RECTANGLE) {
        forma = std::make_unique<CollisionShape2D>("CollisionShape2D", Shape2D::rectangle(size));
    } else if (shape == Shape::ELLIPSE) {
        forma = std::make_unique<CollisionShape2D>("CollisionShape2D", Shape2D::circle(std::max(size.x, size.y) / 2.0));
    } else {
        return nullptr;
    }
    forma->set_position(size / 2.0);
    return forma;
}

std::string TiledObject::describe() const {
    std::string d = "object '" + name + "' (id " + std::to_string(id);
    if (!class_name.empty()) {
        d += ", class '" + class_name + "'";
    }
    d += ") in " + file;
    return d;
}

}  // namespace engine
