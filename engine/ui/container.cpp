/*
 * Runs the layout that subclasses define in `_sort_children` and gives them the helpers to place
 * and measure children. Requests arrive from child changes, resizes and setters; `queue_sort`
 * either sorts at once, notes the request for another pass, or leaves it to the outermost
 * `hold_sort`.
 */
#include "engine/ui/container.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A layout that keeps asking for more sorts is a fault; stop rather than spin.
constexpr int MAX_SORT_PASSES = 8;

}  // namespace

Container::Container(std::string_view name) : Control(name) {
    set_mouse_filter(MouseFilter::PASS);
}

void Container::queue_sort() {
    if (_held) {
        _held_changed = true;
        return;
    }
    // Placing a child can change its minimum and lead back here. The flag turns that recursion
    // into another pass of the loop below.
    if (_sorting) {
        _sort_again = true;
        return;
    }
    _sorting = true;
    for (int i = 0; i < MAX_SORT_PASSES; ++i) {
        _sort_again = false;
        _sort_children();
        sort_children.emit();
        if (!_sort_again) {
            break;
        }
    }
    _sorting = false;
    queue_redraw();
}

void Container::hold_sort(const std::function<void()>& changes) {
    const bool fora = !_held;
    _held = true;
    changes();
    if (!fora) {
        return;  // the outermost hold sorts
    }
    _held = false;
    if (_held_changed) {
        _held_changed = false;
        // The minimum comes before the sort, so that ancestors can resize this container first.
        update_minimum_size();
        queue_sort();
    }
}

void Container::_child_minimum_size_changed() {
    if (_held) {
        _held_changed = true;
        return;
    }
    update_minimum_size();
    queue_sort();
}

void Container::fit_child_in_rect(Control& child, const Rect2& rect) {
    // Without the fill flag a child of minimum 40 in a width of 100 stays 40 wide, moved 30 when
    // centred or 60 at the end. The cap at the rectangle does not hold against the child's own
    // layout, which grows it back to its minimum.
    const Vector2 minimo = child.get_combined_minimum_size();
    Rect2 r = rect;
    const int fh = child.get_h_size_flags();
    const int fv = child.get_v_size_flags();
    if (!(fh & SIZE_FILL)) {
        r.size.x = std::min(minimo.x, rect.size.x);
        if (fh & SIZE_SHRINK_CENTER) {
            r.position.x += std::floor((rect.size.x - r.size.x) / 2.0);
        } else if (fh & SIZE_SHRINK_END) {
            r.position.x += rect.size.x - r.size.x;
        }
    }
    if (!(fv & SIZE_FILL)) {
        r.size.y = std::min(minimo.y, rect.size.y);
        if (fv & SIZE_SHRINK_CENTER) {
            r.position.y += std::floor((rect.size.y - r.size.y) / 2.0);
        } else if (fv & SIZE_SHRINK_END) {
            r.position.y += rect.size.y - r.size.y;
        }
    }
    child._set_rect(r);
}

std::vector<Control*> Container::get_sortable_children() const {
    std::vector<Control*> saida;
    for (Node* n : get_children()) {
        // Hidden children take no space: they count neither in the sort nor in the minimum size.
        if (auto* c = dynamic_cast<Control*>(n); c && c->is_visible()) {
            saida.push_back(c);
        }
    }
    return saida;
}

Vector2 Container::get_largest_child_minimum_size() const {
    Vector2 m;
    for (Control* c : get_sortable_children()) {
        const Vector2 cm = c->get_combined_minimum_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    return m;
}

}  // namespace engine
