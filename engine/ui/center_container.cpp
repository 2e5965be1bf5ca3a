/*
 * Gives each visible child its minimum size and halves the space left over on both axes.
 */
#include "engine/ui/center_container.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Vector2 CenterContainer::_get_minimum_size() const {
    if (_top_left) {
        // Children centred on the corner lie partly outside, so no room is asked for them.
        return {};
    }
    return get_largest_child_minimum_size();
}

void CenterContainer::_sort_children() {
    for (Control* c : get_sortable_children()) {
        const Vector2 cm = c->get_combined_minimum_size();
        const Vector2 pos = _top_left ? Vector2{-std::floor(cm.x / 2.0), -std::floor(cm.y / 2.0)}
                                      : Vector2{std::floor((get_size().x - cm.x) / 2.0), std::floor((get_size().y - cm.y) / 2.0)};
        fit_child_in_rect(*c, {pos, cm});
    }
}

}  // namespace engine
