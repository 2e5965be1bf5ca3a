#include "engine/ui/panel_container.hpp"

#include <algorithm>

namespace engine {

PanelContainer::PanelContainer(std::string_view name) : Container(name) {
    set_mouse_filter(MouseFilter::STOP);
}

Vector2 PanelContainer::_get_minimum_size() const {
    const Vector2 m = get_largest_child_minimum_size();
    return m + get_theme_stylebox("panel").get_minimum_size();
}

void PanelContainer::_sort_children() {
    const Rect2 r = get_theme_stylebox("panel").content_rect({{0, 0}, get_size()});
    for (Control* c : get_sortable_children()) {
        fit_child_in_rect(*c, r);
    }
}

void PanelContainer::_draw() {
    get_theme_stylebox("panel").draw(*this, {{0, 0}, get_size()});
}

}  // namespace engine
