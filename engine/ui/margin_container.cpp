#include "engine/ui/margin_container.hpp"

#include <algorithm>

namespace engine {

void MarginContainer::set_margin_all(double m) {
    for (const char* lado : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
        add_theme_constant_override(lado, m);
    }
}

Rect2 MarginContainer::_inner() const {
    const double l = get_theme_constant("margin_left");
    const double t = get_theme_constant("margin_top");
    const double r = get_theme_constant("margin_right");
    const double b = get_theme_constant("margin_bottom");
    return {{l, t}, {std::max(0.0, get_size().x - l - r), std::max(0.0, get_size().y - t - b)}};
}

Vector2 MarginContainer::_get_minimum_size() const {
    const Vector2 m = get_largest_child_minimum_size();
    return {m.x + get_theme_constant("margin_left") + get_theme_constant("margin_right"),
            m.y + get_theme_constant("margin_top") + get_theme_constant("margin_bottom")};
}

void MarginContainer::_sort_children() {
    const Rect2 r = _inner();
    for (Control* c : get_sortable_children()) {
        fit_child_in_rect(*c, r);
    }
}

}  // namespace engine
