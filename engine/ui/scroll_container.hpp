#pragma once

#include <string_view>

#include "engine/ui/container.hpp"

namespace engine {

// A view onto one child larger than itself, scrolled with the wheel (shift
// or the side wheel for across) or by dragging a bar. Per axis the scroll
// mode decides: DISABLED fits the child to the view (and the child's
// minimum becomes the container's), AUTO shows a bar only when the child
// does not fit, SHOW_ALWAYS always shows it, SHOW_NEVER scrolls without one.
// With `follow_end`, a view left at the end stays there as the child grows
// (a chat log).
class ScrollContainer final : public Container {
public:
    enum class ScrollMode { DISABLED, AUTO, SHOW_ALWAYS, SHOW_NEVER };

    explicit ScrollContainer(std::string_view name = {});

    void set_horizontal_scroll_mode(ScrollMode m) { _mode[0] = m; _changed(); }
    ScrollMode get_horizontal_scroll_mode() const { return _mode[0]; }
    void set_vertical_scroll_mode(ScrollMode m) { _mode[1] = m; _changed(); }
    ScrollMode get_vertical_scroll_mode() const { return _mode[1]; }
    void set_follow_end(bool on) { _follow_end = on; }
    bool is_following_end() const { return _follow_end; }

    void set_h_scroll(double v);
    double get_h_scroll() const { return _scroll.x; }
    void set_v_scroll(double v);
    double get_v_scroll() const { return _scroll.y; }
    // How far each axis can scroll.
    Vector2 get_scroll_max() const;
    // The part of the container the child shows through, bars excluded.
    Vector2 get_view_size() const { return _view; }
    bool is_v_bar_visible() const { return _bar[1]; }
    bool is_h_bar_visible() const { return _bar[0]; }
    double get_scrollbar_width() const { return get_theme_constant("scrollbar_width"); }
    std::string_view get_theme_kind() const override { return "ScrollContainer"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _sort_children() override;
    void _draw() override;
    void _gui_input(const InputEvent& event) override;

private:
    void _changed();
    void _place_child();
    // The bar's track and grabber of one axis (0 across, 1 down), in local coordinates.
    Rect2 _track(int axis) const;
    Rect2 _grabber(int axis) const;
    void _drag_bar(Vector2 local);

    ScrollMode _mode[2] = {ScrollMode::DISABLED, ScrollMode::AUTO};
    Vector2 _scroll;
    Vector2 _view;
    Vector2 _content;
    bool _bar[2] = {false, false};
    bool _follow_end = false;
    int _dragging = -1;  // the axis whose bar is held
    double _drag_grab = 0.0;
};

}  // namespace engine
