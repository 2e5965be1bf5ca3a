/*
 * Extends the button with a square at the left of its contents. `_left_extra` reserves that square
 * for the base class's measuring and drawing, and `_draw` then fills it according to the pressed
 * and disabled states.
 */
#include "engine/ui/check_box.hpp"

#include <cmath>

namespace engine {

CheckBox::CheckBox(std::string_view name, std::string text) : Button(name, std::move(text)) {
    set_toggle_mode(true);
    set_alignment(Align::LEFT);
}

void CheckBox::set_check_icons(std::string checked, std::string unchecked) {
    _checked = std::move(checked);
    _unchecked = std::move(unchecked);
    queue_redraw();
}

double CheckBox::_left_extra() const {
    const double lado = get_theme_constant("check_size");
    // The gap is kept only when a text follows: a box of 16 with a gap of 4 reserves 20, or 16
    // alone.
    return get_displayed_text().empty() ? lado : lado + get_theme_constant("h_separation");
}

void CheckBox::_draw() {
    // The base draws first, since its state box covers the whole control and would hide the tick
    // box.
    Button::_draw();
    const double lado = get_theme_constant("check_size");
    const Rect2 dentro = get_state_stylebox().content_rect({{0, 0}, get_size()});
    const Rect2 caixa{{dentro.position.x, dentro.position.y + std::floor((dentro.size.y - lado) / 2.0)}, {lado, lado}};
    const std::string& figura = is_pressed() ? _checked : _unchecked;
    if (!figura.empty()) {
        draw_texture_rect_region(figura, caixa, {});
        return;
    }
    const char* marca = is_pressed() ? (is_disabled() ? "checked_disabled" : "checked")
                                     : (is_disabled() ? "unchecked_disabled" : "unchecked");
    if (const ThemeIcon* icone = get_theme_icon(marca)) {
        draw_pixels(icone->key, icone->pixels, caixa);
        return;
    }
    draw_rect(caixa, get_theme_color("check_box_color"));
    draw_rect(caixa, get_state_font_color(), false, 1.0);
    if (is_pressed()) {
        const Vector2 p = caixa.position;
        // The tick's points are fractions of the side: for 20 they are (4, 10), (8.4, 15) and (16,
        // 5).
        draw_polyline({{p.x + lado * 0.2, p.y + lado * 0.5}, {p.x + lado * 0.42, p.y + lado * 0.75},
                       {p.x + lado * 0.8, p.y + lado * 0.25}},
                      get_theme_color("check_color"), 2.0);
    }
}

}  // namespace engine
