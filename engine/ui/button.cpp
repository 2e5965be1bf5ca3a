/*
 * Measures and paints a button's face: a box that depends on the state, an optional square icon
 * and any number of text lines. The minimum size and the drawing split the same displayed text
 * with `_linhas`, take the icon's side from `_icon_side` and leave `_left_extra` free, so the room
 * asked for follows what is drawn. Changing the text or icon goes through `update_minimum_size`,
 * which also queues the redraw; boxes and colours are looked up by state at each draw.
 */
#include "engine/ui/button.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

Button::Button(std::string_view name, std::string text) : BaseButton(name), _text(std::move(text)) {}

void Button::set_text(std::string text) {
    // Setting the same text again costs nothing: no measuring, and no new sort in a parent
    // container.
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
    // Without a positive size the icon is as tall as one line of text, so it follows the theme's
    // font size.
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
    const std::vector<std::string> linhas = _linhas(get_displayed_text());
    const double icone = _icon_side();
    const double sep = get_theme_constant("h_separation");
    double texto = 0.0;
    for (const std::string& linha : linhas) {
        texto = std::max(texto, m.width(linha, face, size));
    }
    double largura = texto + icone + _left_extra();
    // The gap counts only between an icon and a text: text 40, icon 16 and separation 4 give 60,
    // the icon alone 16.
    if (icone > 0.0 && !linhas.empty()) {
        largura += sep;
    }
    // An icon alone sets the height, but a button with neither icon nor text still keeps one line.
    // Two lines of 20 beside an icon of 24 give 40.
    const double altura =
        std::max(linhas.empty() && icone > 0.0 ? 0.0 : m.line_height(face, size) * static_cast<double>(std::max<std::size_t>(1, linhas.size())), icone);
    // Measured with the "normal" box in every state, so hovering or pressing does not resize the
    // button.
    const Vector2 estilo = get_theme_stylebox("normal").get_minimum_size();
    return {largura + estilo.x, altura + estilo.y};
}

std::vector<std::string> Button::_linhas(const std::string& texto) {
    std::vector<std::string> linhas;
    // An empty text gives no lines rather than one empty line; callers rely on this to leave out
    // the gap beside the icon.
    if (texto.empty()) {
        return linhas;
    }
    std::size_t inicio = 0;
    while (true) {
        const std::size_t fim = texto.find('\n', inicio);
        // "a\nb" gives "a" and "b"; a break at the very end gives a last, empty line that still
        // takes up height.
        linhas.push_back(texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
        if (fim == std::string::npos) {
            return linhas;
        }
        inicio = fim + 1;
    }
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
    const std::vector<std::string> linhas = _linhas(get_displayed_text());
    const double icone = _icon_side();
    const double sep = (icone > 0.0 && !linhas.empty()) ? get_theme_constant("h_separation") : 0.0;
    double texto = 0.0;
    for (const std::string& linha : linhas) {
        texto = std::max(texto, m.width(linha, face, size));
    }
    // `_left_extra` is not part of this width, as it is already taken off `livre`.
    const double largura = texto + icone + sep;
    double x = dentro.position.x + _left_extra();
    const double livre = dentro.size.x - _left_extra();
    if (_align == Align::CENTER) {
        // With 100 free and contents of 60, the group starts 20 further right. Contents wider than
        // the room give a negative shift and spill over both sides.
        x += std::floor((livre - largura) / 2.0);
    } else if (_align == Align::RIGHT) {
        x += livre - largura;
    }
    if (icone > 0.0) {
        const double y = dentro.position.y + std::floor((dentro.size.y - icone) / 2.0);
        draw_texture_rect_region(_icon, {{x, y}, {icone, icone}}, {});
        x += icone + sep;
    }
    // Lines stacked and centred as a block; each keeps the button's alignment.
    const double altura = m.line_height(face, size);
    double topo = dentro.position.y + std::floor((dentro.size.y - altura * static_cast<double>(linhas.size())) / 2.0);
    for (const std::string& linha : linhas) {
        double lx = x;
        if (_align == Align::CENTER) {
            // Centres a line within the widest one: 50 in a block of 80 moves 15 right.
            lx += std::floor((texto - m.width(linha, face, size)) / 2.0);
        } else if (_align == Align::RIGHT) {
            lx += texto - m.width(linha, face, size);
        }
        // The position given is the baseline, hence the ascent added to the line's top.
        draw_text_line({lx, topo + m.ascent(face, size)}, linha, face, size, get_state_font_color());
        topo += altura;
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
