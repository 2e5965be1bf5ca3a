/*
 * Gives each child the same full-size rectangle, so they overlap.
 */
#include "engine/ui/stack_container.hpp"

namespace engine {

void StackContainer::_sort_children() {
    for (Control* c : get_sortable_children()) {
        fit_child_in_rect(*c, {{0, 0}, get_size()});
    }
}

}  // namespace engine
