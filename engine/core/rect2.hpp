/*
 * Gives two value types, one in doubles and one in integers, that store a corner and a size and
 * derive the opposite corner on demand. The tests assume sizes that are not negative, and nothing
 * here enforces that. Right and bottom edges count as outside in the point and overlap tests, so
 * rectangles placed side by side share no point.
 */
#pragma once

#include <algorithm>

#include "engine/core/vector2.hpp"

namespace engine {

// An axis-aligned rectangle in pixels: position is the top-left corner.
struct Rect2 {
    Vector2 position;
    Vector2 size;

    constexpr bool operator==(const Rect2&) const = default;

    constexpr Vector2 end() const { return position + size; }
    constexpr Vector2 center() const { return position + size / 2.0; }
    constexpr bool has_area() const { return size.x > 0.0 && size.y > 0.0; }
    // Half-open: the right and bottom edges are outside.
    constexpr bool has_point(Vector2 p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    // Strict comparisons, so touching edges do not count: spans 0 to 10 and 10 to 20 fail on 10 <
    // 10.
    constexpr bool intersects(const Rect2& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    constexpr bool encloses(const Rect2& o) const {
        return o.position.x >= position.x && o.position.y >= position.y && o.end().x <= end().x &&
               o.end().y <= end().y;
    }
    // Each side moves by the amount: grow(2) turns position 10, size 6 into 8 and 10.
    constexpr Rect2 grow(double by) const {
        return {{position.x - by, position.y - by}, {size.x + 2 * by, size.y + 2 * by}};
    }
    // Covers the gap too: 0 to 4 merged with 6 to 10 gives position 0, size 10.
    Rect2 merge(const Rect2& o) const {
        const Vector2 a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        const Vector2 b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
};

// A rectangle of cells or pixels in whole numbers.
struct Rect2i {
    Vector2i position;
    Vector2i size;

    constexpr bool operator==(const Rect2i&) const = default;

    // One past the last cell: position 3 with size 2 covers cells 3 and 4 and ends at 5.
    constexpr Vector2i end() const { return position + size; }
    constexpr bool has_area() const { return size.x > 0 && size.y > 0; }
    constexpr bool has_point(Vector2i p) const {
        return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
    }
    constexpr bool intersects(const Rect2i& o) const {
        return position.x < o.position.x + o.size.x && o.position.x < position.x + size.x &&
               position.y < o.position.y + o.size.y && o.position.y < position.y + size.y;
    }
    Rect2i merge(const Rect2i& o) const {
        const Vector2i a{std::min(position.x, o.position.x), std::min(position.y, o.position.y)};
        const Vector2i b{std::max(end().x, o.end().x), std::max(end().y, o.end().y)};
        return {a, b - a};
    }
};

}  // namespace engine
