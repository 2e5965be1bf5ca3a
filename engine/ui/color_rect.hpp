/*
 * Fills the control's whole area with one colour at each draw; a new colour just queues a redraw,
 * since it changes neither size nor layout.
 */
#pragma once

#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {

// A rectangle of one colour (alpha included).
class ColorRect final : public Control {
public:
    explicit ColorRect(std::string_view name = {}, Color color = {1, 1, 1, 1});

    void set_color(Color c) { _color = c; queue_redraw(); }
    Color get_color() const { return _color; }
    std::string_view get_theme_kind() const override { return "ColorRect"; }

protected:
    void _draw() override { draw_rect({{0, 0}, get_size()}, _color); }

private:
    Color _color;
};

}  // namespace engine
