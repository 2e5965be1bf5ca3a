/*
 * Provides small value types for plane arithmetic, one in doubles and one in ints. Operators
 * return new values, apart from += and -=, which change the left side, and equality is exact, with
 * no tolerance for rounding.
 */
#pragma once

#include <cmath>

namespace engine {

// A 2D point or offset in pixels (y grows downward).
struct Vector2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(double k) const { return {x * k, y * k}; }
    constexpr Vector2 operator/(double k) const { return {x / k, y / k}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    double length() const { return std::hypot(x, y); }
    constexpr double length_squared() const { return x * x + y * y; }
    double distance_to(Vector2 o) const { return (o - *this).length(); }
    // The zero vector has no direction and comes back as zero instead of dividing by zero. (3, 4)
    // has length 5 and gives (0.6, 0.8).
    Vector2 normalized() const {
        const double l = length();
        return l > 0.0 ? Vector2{x / l, y / l} : Vector2{};
    }
    // `t` is not clamped: from (0, 0) to (10, 20), 0.25 gives (2.5, 5) and 2 overshoots to (20,
    // 40).
    constexpr Vector2 lerp(Vector2 to, double t) const { return {x + (to.x - x) * t, y + (to.y - y) * t}; }
};

// A cell or other whole-number pair.
struct Vector2i {
    int x = 0;
    int y = 0;

    constexpr Vector2i operator+(Vector2i o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2i operator-(Vector2i o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Vector2i&) const = default;
};

}  // namespace engine
