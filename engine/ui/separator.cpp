/*
 * Draws a line one unit thick through the middle of its box, whose thickness comes from the theme.
 */
#include "engine/ui/separator.hpp"

#include <cmath>

namespace engine {

Separator::Separator(bool vertical, std::string_view name) : Control(name), _vertical(vertical) {
    set_mouse_filter(MouseFilter::IGNORE);
}

Vector2 Separator::_get_minimum_size() const {
    const double sep = get_theme_constant("separation");
    return _vertical ? Vector2{sep, 0} : Vector2{0, sep};
}

void Separator::_draw() {
    const Color c = get_theme_color("color");
    if (_vertical) {
        // Rounded down so the line starts on a whole coordinate: a width of 5 puts it at 2.
        draw_rect({{std::floor(get_size().x / 2.0), 0}, {1, get_size().y}}, c);
    } else {
        draw_rect({{0, std::floor(get_size().y / 2.0)}, {get_size().x, 1}}, c);
    }
}

}  // namespace engine
