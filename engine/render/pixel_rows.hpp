#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// The pixels a filled shape covers on the screen, row by row, for drawing it
// as rectangles (which the software renderer fills many times faster than
// triangles). A pixel is in when its centre is: left and top edges in, right
// and bottom edges out, so shapes that share an edge never both cover a pixel.
// Only the rows inside the area asked for are kept. Plain values; no window
// needed.
struct PixelRows {
    int top = 0;
    // [x0, x1) of row `top + k`; empty when x1 <= x0.
    std::vector<std::pair<int, int>> spans;

    // None when the outline is not convex (it turns both ways, or winds
    // round more than once), which these rows cannot hold.
    static std::optional<PixelRows> of_convex(const std::vector<Vector2>& outline, const Rect2& area);
    // A rectangle with whole-pixel corners, as the renderer fills it.
    static PixelRows of_rect(const Rect2i& rect, const Rect2& area);

    bool empty() const;
    // The span of a row, empty outside the shape.
    std::pair<int, int> span_at(int y) const;
    // The rows less those of `over` (shapes drawn later that hide them),
    // merged into as few rectangles as rows allow, appended to `out`.
    void to_rects(const std::vector<const PixelRows*>& over, std::vector<Rect2i>& out) const;
};

}  // namespace engine
