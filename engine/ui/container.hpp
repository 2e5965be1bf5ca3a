#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/ui/control.hpp"

namespace engine {

// A control that places its children itself: whenever its size, a child's
// minimum size, size flags or visibility change, `_sort_children` runs at
// once and each visible child gets its rectangle through `fit_child_in_rect`.
// Its own minimum size follows from its children's, so a change deep inside
// a window reaches the window's size.
class Container : public Control {
public:
    explicit Container(std::string_view name = {});

    // Sorts now; a request made while sorting sorts once more afterwards.
    void queue_sort();
    // Runs `changes` with this container's sorting held: however many of
    // its children change (shown, hidden, resized), it sorts once, after.
    void hold_sort(const std::function<void()>& changes);
    // Puts `child` in `rect`, by its size flags: filled, or at its minimum
    // size at the start, centre or end of the rectangle.
    void fit_child_in_rect(Control& child, const Rect2& rect);
    // The visible child controls, in order.
    std::vector<Control*> get_sortable_children() const;
    // The largest minimum size of the visible children, axis by axis: what
    // containers that stack their children on one area need.
    Vector2 get_largest_child_minimum_size() const;

    Signal<> sort_children;

protected:
    virtual void _sort_children() {}

private:
    friend class Control;
    void _child_minimum_size_changed();

    bool _sorting = false;
    bool _sort_again = false;
    bool _held = false;
    bool _held_changed = false;
};

}  // namespace engine
