/*
 * Lays out and draws translated text. Measuring and drawing both take their lines from _lines_for
 * at the current width, so the height asked for matches what is drawn. Changes that can alter the
 * size go through update_minimum_size, and with autowrap a resize does so too.
 */
#include "engine/ui/label.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/text_layout.hpp"
#include "engine/core/utf8.hpp"

namespace engine {

Label::Label(std::string_view name, std::string text) : Control(name), _text(std::move(text)) {
    set_mouse_filter(MouseFilter::IGNORE);
}

void Label::set_text(std::string text) {
    if (text == _text) {
        return;
    }
    _text = std::move(text);
    update_minimum_size();
}

// Translation comes before upper-casing, so the lookup gets the message as it was set.
std::string Label::get_displayed_text() const {
    std::string t = tr_text(_text);
    return _uppercase ? utf8::to_upper(t) : t;
}

std::vector<std::string> Label::_lines_for(double width) const {
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    // A width of 0.0 stands for no wrapping here, so an autowrap label that has no size yet passes
    // at least 1.0. Cutting comes after wrapping and treats each line by itself.
    std::vector<std::string> linhas = wrap_text(get_displayed_text(), _autowrap ? std::max(1.0, width) : 0.0, m, face, size);
    if (_ellipsis) {
        for (std::string& l : linhas) {
            l = ellipsize(l, width, m, face, size);
        }
    }
    return linhas;
}

std::vector<std::string> Label::get_lines() const {
    return _lines_for(get_size().x);
}

double Label::_line_step() const {
    return get_text_measure().line_height(get_theme_font(), get_theme_font_size()) + get_theme_constant("line_spacing");
}

Vector2 Label::_get_minimum_size() const {
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    const double altura_linha = m.line_height(face, size);
    const double espaco = get_theme_constant("line_spacing");
    const double contorno = 2.0 * get_theme_constant("outline_size");
    // Wrapping or cut text takes any width; its height follows the width it got.
    const std::vector<std::string> linhas = _lines_for(get_size().x);
    double largura = 0.0;
    if (!_autowrap && !_ellipsis) {
        for (const std::string& l : linhas) {
            largura = std::max(largura, m.width(l, face, size));
        }
    }
    // Empty text still takes the height of one line. Spacing goes between lines and the outline
    // counts on both sides: three lines of 20 with spacing 4 and outline 1 need 60 + 8 + 2 = 70.
    const auto n = static_cast<double>(std::max<std::size_t>(1, linhas.size()));
    return {largura + contorno, n * altura_linha + (n - 1) * espaco + contorno};
}

void Label::_on_resized() {
    if (_autowrap) {
        update_minimum_size();  // the height depends on the width
    }
}

void Label::_draw() {
    const std::vector<std::string> linhas = get_lines();
    TextMeasure& m = get_text_measure();
    const FontFace face = get_theme_font();
    const int size = get_theme_font_size();
    const double passo = _line_step();
    // Each step includes the spacing, so the one after the last line is taken off. Three steps of
    // 24 with spacing 4 make 68, and centring that in a height of 100 starts at y = 16.
    const double total = passo * static_cast<double>(linhas.size()) - get_theme_constant("line_spacing");
    double y = 0.0;
    if (_valign == VAlign::CENTER) {
        y = std::floor((get_size().y - total) / 2.0);
    } else if (_valign == VAlign::BOTTOM) {
        y = get_size().y - total;
    }
    const double ascent = m.ascent(face, size);
    // The same fraction picks the anchor across the rectangle and is passed on to draw_text_line.
    // A centred line in a width of 200 is anchored at x = 100.
    const double alinhar = _halign == HAlign::LEFT ? 0.0 : (_halign == HAlign::CENTER ? 0.5 : 1.0);
    const double x = get_size().x * alinhar;
    const Color cor = get_theme_color("font_color");
    const Color sombra = get_theme_color("font_shadow_color");
    const Vector2 desvio{get_theme_constant("shadow_offset_x"), get_theme_constant("shadow_offset_y")};
    const int contorno = static_cast<int>(get_theme_constant("outline_size"));
    const Color cor_contorno = get_theme_color("font_outline_color");
    for (const std::string& l : linhas) {
        const Vector2 base{x, y + ascent};
        // The shadow is drawn first so the text covers it, and is skipped when fully transparent.
        if (sombra.a > 0.0f) {
            draw_text_line(base + desvio, l, face, size, sombra, alinhar);
        }
        draw_text_line(base, l, face, size, cor, alinhar, contorno, cor_contorno);
        y += passo;
    }
}

// A "text" value that is not a string is left to Control.
bool Label::set_property(std::string_view name, const Variant& value) {
    if (name == "text" && value.is_string()) {
        set_text(value.get<std::string>());
        return true;
    }
    return Control::set_property(name, value);
}

}  // namespace engine
