#pragma once

#include <array>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"

namespace engine {

class CanvasItem;

enum Side { SIDE_LEFT = 0, SIDE_TOP = 1, SIDE_RIGHT = 2, SIDE_BOTTOM = 3 };

// The look of a control's box: a fill (with alpha), a border whose width is
// set per side (a tab with only a bottom line, a 2 px top edge), rounded
// corners, a drop shadow, and the content margins that keep children off the
// edges. An empty style draws nothing and keeps only its margins. A value:
// copying one control's style to another copies the look.
struct StyleBox {
    bool empty = false;
    bool draw_center = true;
    Color bg_color{0.2f, 0.2f, 0.24f, 1.0f};
    Color border_color{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<double, 4> border_width{};    // by `Side`
    std::array<double, 4> content_margin{};  // by `Side`
    double corner_radius = 0.0;
    double shadow_size = 0.0;
    Color shadow_color{0.0f, 0.0f, 0.0f, 0.3f};
    Vector2 shadow_offset;

    static StyleBox make_empty(double margin = 0.0);
    static StyleBox make_flat(Color fill, double margin = 4.0);

    void set_border_width_all(double w) { border_width = {w, w, w, w}; }
    void set_content_margin_all(double m) { content_margin = {m, m, m, m}; }
    // The room the margins take, as a size (left + right, top + bottom).
    Vector2 get_minimum_size() const;
    double get_margin(Side side) const { return content_margin[side]; }
    // `rect` less the content margins: where a container puts its child.
    Rect2 content_rect(const Rect2& rect) const;
    void draw(CanvasItem& item, const Rect2& rect) const;
};

}  // namespace engine
