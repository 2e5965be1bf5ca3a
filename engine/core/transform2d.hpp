#pragma once

#include <cmath>

#include "engine/core/vector2.hpp"

namespace engine {

// A 2D affine transform: the images of the x and y axes and the origin.
// `a * b` applies b first, then a, as parent * child does.
struct Transform2D {
    Vector2 x{1.0, 0.0};
    Vector2 y{0.0, 1.0};
    Vector2 origin{};

    constexpr bool operator==(const Transform2D&) const = default;

    static Transform2D make(Vector2 position, double rotation, Vector2 scale) {
        // Nearly every node is unrotated: the same numbers without the sine and cosine.
        const double c = rotation == 0.0 ? 1.0 : std::cos(rotation);
        const double s = rotation == 0.0 ? 0.0 : std::sin(rotation);
        return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
    }

    constexpr Vector2 xform(Vector2 v) const { return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y}; }
    constexpr Vector2 basis_xform(Vector2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }

    constexpr Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }

    // The inverse; a degenerate transform (zero scale) inverts to the identity.
    constexpr Transform2D affine_inverse() const {
        const double det = x.x * y.y - x.y * y.x;
        if (det == 0.0) {
            return {};
        }
        const double k = 1.0 / det;
        Transform2D inv{{y.y * k, -x.y * k}, {-y.x * k, x.x * k}, {}};
        const Vector2 o = inv.basis_xform(origin);
        inv.origin = {-o.x, -o.y};
        return inv;
    }

    double rotation() const { return std::atan2(x.y, x.x); }
    Vector2 scale() const {
        const double det = x.x * y.y - x.y * y.x;
        return {x.length(), (det < 0.0 ? -1.0 : 1.0) * y.length()};
    }
};

}  // namespace engine
