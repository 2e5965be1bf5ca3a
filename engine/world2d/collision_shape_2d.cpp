/*
 * Tests two shapes for overlap in world space. Both are first reduced to unrotated bounds, from
 * which circles are rebuilt, so scale is already applied when the pair of kinds picks its test.
 */
#include "engine/world2d/collision_shape_2d.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Circulo {
    Vector2 centro;
    double raio;
};

// Measures from the circle's centre to the nearest point of the rectangle. For a rectangle from
// (0, 0) to (10, 10) and a circle at (13, 5) with radius 3, that point is (10, 5): 9 < 9 fails, so
// touching is no overlap.
bool rect_circle(const Rect2& r, const Circulo& c) {
    const Vector2 perto{std::clamp(c.centro.x, r.position.x, r.end().x), std::clamp(c.centro.y, r.position.y, r.end().y)};
    return (c.centro - perto).length_squared() < c.raio * c.raio;
}

}  // namespace

CollisionShape2D::CollisionShape2D(std::string_view name) : Node2D(name) {}

CollisionShape2D::CollisionShape2D(std::string_view name, Shape2D shape) : Node2D(name), _shape(shape) {}

Rect2 CollisionShape2D::get_global_bounds() const {
    const Transform2D t = get_global_transform();
    const Vector2 escala = t.scale();
    // A mirrored node has a negative scale; without the absolute value its bounds would get a
    // negative size.
    const Vector2 k{std::abs(escala.x), std::abs(escala.y)};
    // A circle of radius 10 scaled by (2, 1) gets bounds of 40 by 20, which `overlaps` then treats
    // as a circle of radius 20.
    const Vector2 meio = _shape.kind == Shape2D::Kind::CIRCLE
                             ? Vector2{_shape.radius * k.x, _shape.radius * k.y}
                             : Vector2{_shape.size.x / 2.0 * k.x, _shape.size.y / 2.0 * k.y};
    return {t.origin - meio, meio * 2.0};
}

bool CollisionShape2D::overlaps(const CollisionShape2D& other) const {
    const Rect2 a = get_global_bounds();
    const Rect2 b = other.get_global_bounds();
    const bool ca = _shape.kind == Shape2D::Kind::CIRCLE;
    const bool cb = other._shape.kind == Shape2D::Kind::CIRCLE;
    // A scaled circle counts as the circle of its larger axis.
    const Circulo circ_a{a.center(), std::max(a.size.x, a.size.y) / 2.0};
    const Circulo circ_b{b.center(), std::max(b.size.x, b.size.y) / 2.0};
    if (ca && cb) {
        const double r = circ_a.raio + circ_b.raio;
        return (circ_a.centro - circ_b.centro).length_squared() < r * r;
    }
    if (ca) {
        return rect_circle(b, circ_a);
    }
    if (cb) {
        return rect_circle(a, circ_b);
    }
    return a.intersects(b);
}

}  // namespace engine
