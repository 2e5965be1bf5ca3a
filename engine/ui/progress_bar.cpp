#include "engine/ui/progress_bar.hpp"

#include <cmath>
#include <string>

namespace engine {

ProgressBar::ProgressBar(std::string_view name) : Range(name) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_step(0.0);
}

void ProgressBar::set_indeterminate(bool on) {
    _busy = on;
    _phase = 0.0;
    queue_redraw();
}

void ProgressBar::_process(double delta) {
    if (_busy) {
        _phase = std::fmod(_phase + delta * BUSY_SPEED, 2.0);
        queue_redraw();
    }
}

Vector2 ProgressBar::_get_minimum_size() const {
    const Vector2 estilo = get_theme_stylebox("background").get_minimum_size();
    const double texto = _show_percentage ? get_text_measure().line_height(get_theme_font(), get_theme_font_size()) : 4.0;
    return {estilo.x + 1.0, estilo.y + texto};
}

void ProgressBar::_draw() {
    const Rect2 todo{{0, 0}, get_size()};
    get_theme_stylebox("background").draw(*this, todo);
    const StyleBox cheio = get_theme_stylebox("fill");
    if (_busy) {
        const double bloco = get_size().x * BUSY_BLOCK;
        const double ida = _phase <= 1.0 ? _phase : 2.0 - _phase;
        cheio.draw(*this, {{(get_size().x - bloco) * ida, 0}, {bloco, get_size().y}});
        return;
    }
    const double w = std::round(get_size().x * get_as_ratio());
    if (w > 0.0) {
        cheio.draw(*this, {{0, 0}, {w, get_size().y}});
    }
    if (_show_percentage) {
        TextMeasure& m = get_text_measure();
        const FontFace face = get_theme_font();
        const int size = get_theme_font_size();
        const std::string texto = std::to_string(static_cast<int>(std::round(get_as_ratio() * 100.0))) + "%";
        const double topo = std::floor((get_size().y - m.line_height(face, size)) / 2.0);
        draw_text_line({get_size().x / 2.0, topo + m.ascent(face, size)}, texto, face, size,
                       get_theme_color("font_color"), 0.5);
    }
}

}  // namespace engine
