#pragma once

#include <string_view>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"
#include "engine/render/node2d.hpp"

namespace engine {

// A rectangle (by its full size) or a circle (by its radius), centred on the
// shape node's origin.
struct Shape2D {
    enum class Kind { RECTANGLE, CIRCLE };

    Kind kind = Kind::RECTANGLE;
    Vector2 size{20.0, 20.0};
    double radius = 10.0;

    static Shape2D rectangle(Vector2 size) { return {Kind::RECTANGLE, size, 0.0}; }
    static Shape2D circle(double radius) { return {Kind::CIRCLE, {}, radius}; }
};

// Gives its parent body or area a shape. Movement is on a grid, so shapes are
// placed by their global position and scale; a rotation is not applied.
// Shapes that merely touch do not overlap.
class CollisionShape2D final : public Node2D {
public:
    explicit CollisionShape2D(std::string_view name = "CollisionShape2D");
    CollisionShape2D(std::string_view name, Shape2D shape);

    void set_shape(Shape2D shape) { _shape = shape; }
    const Shape2D& get_shape() const { return _shape; }
    void set_disabled(bool desligado) { _disabled = desligado; }
    bool is_disabled() const { return _disabled; }

    // The shape's extent in the world.
    Rect2 get_global_bounds() const;
    bool overlaps(const CollisionShape2D& other) const;

private:
    Shape2D _shape;
    bool _disabled = false;
};

}  // namespace engine
