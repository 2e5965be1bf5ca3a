#include "engine/ui/button.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

Button::Button(std::string_view name, std::string text) : BaseButton(name), _text(std::move(text)) {}

void Button::set_text(std::string text) {
    if (text == _text) {
        return;
    }
    _text = std::move(text);
    update_minimum_size();
}

void Button::set_icon(std::string texture, double icon_size) {
    _icon = std::move(texture);
    _icon_size = icon_size;
    update_minimum_size();
}

double Button::_icon_side() const {
    if (_icon.empty()) {
        return 0.0;
    }
    return _icon_size > 0.0 ? _icon_size : get_text_measure().line_height(get_theme_font(), get_theme_font_size());
}

StyleBox Button::get_state_stylebox() const {
    switch (get_draw_mode()) {
    case DrawMode::DISABLED: return get_theme_stylebox("disabled");
    case DrawMode::PRESSED:
    case DrawMode::HOVER_PRESSED: return get_theme_stylebox("pressed");
    case DrawMode::HOVER: return get_theme_stylebox("hover");
    case DrawMode::NORMAL: break;
    }
    return get_theme_stylebox("normal");
}

Color Button::get_state_font_color() const {
    switch (get_draw_mode()) {
    case DrawMode::DISABLED: return get_theme_color("font_disabled_color");
    case DrawMode::PRESSED:
    case DrawMode::HOVER_PRESSED: return get_theme_color("font_pressed_color");
    case DrawMode::HOVER: return get_theme_color("font_hover_color");
    case DrawMode::NORMAL: break;
    }
    return get_theme_color("font_color");
}

Vector2 Button::_get_minimum_size() const {
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    const std::string texto = get_displayed_text();
    const double icone = _icon_side();
    const double sep = get_theme_constant("h_separation");
    double largura = m.width(texto, face, size) + icone + _left_extra();
    if (icone > 0.0 && !texto.empty()) {
        largura += sep;
    }
    const double altura = std::max(texto.empty() && icone > 0.0 ? 0.0 : m.line_height(face, size), icone);
    const Vector2 estilo = get_theme_stylebox("normal").get_minimum_size();
    return {largura + estilo.x, altura + estilo.y};
}

void Button::_draw() {
    const Rect2 todo{{0, 0}, get_size()};
    const StyleBox estilo = get_state_stylebox();
    estilo.draw(*this, todo);
    if (has_focus()) {
        get_theme_stylebox("focus").draw(*this, todo);
    }
    const Rect2 dentro = estilo.content_rect(todo);
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    const std::string texto = get_displayed_text();
    const double icone = _icon_side();
    const double sep = (icone > 0.0 && !texto.empty()) ? get_theme_constant("h_separation") : 0.0;
    const double largura = m.width(texto, face, size) + icone + sep;
    double x = dentro.position.x + _left_extra();
    const double livre = dentro.size.x - _left_extra();
    if (_align == Align::CENTER) {
        x += std::floor((livre - largura) / 2.0);
    } else if (_align == Align::RIGHT) {
        x += livre - largura;
    }
    if (icone > 0.0) {
        const double y = dentro.position.y + std::floor((dentro.size.y - icone) / 2.0);
        draw_texture_rect_region(_icon, {{x, y}, {icone, icone}}, {});
        x += icone + sep;
    }
    if (!texto.empty()) {
        const double altura = m.line_height(face, size);
        const double topo = dentro.position.y + std::floor((dentro.size.y - altura) / 2.0);
        draw_text_line({x, topo + m.ascent(face, size)}, texto, face, size, get_state_font_color());
    }
}

bool Button::set_property(std::string_view name, const Variant& value) {
    if (name == "text" && value.is_string()) {
        set_text(value.get<std::string>());
        return true;
    }
    return BaseButton::set_property(name, value);
}

}  // namespace engine
