/*
 * Turns pointer, wheel and arrow key input into the value kept by Range, and draws the track and
 * grabber from that value. Pointer positions go through _set_from_x as a ratio, while the wheel
 * and the arrow keys move by _keyboard_step. _draw and _set_from_x must agree on the travel, the
 * width less one grabber, or the grabber would drift away from the pointer.
 */
#include "engine/ui/h_slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/keys.hpp"

namespace engine {

HSlider::HSlider(std::string_view name) : Range(name) {
    set_focus_mode(FocusMode::ALL);
    set_max(1.0);
    set_step(0.01);
}

Vector2 HSlider::_get_minimum_size() const {
    const double pegador = get_theme_constant("grabber_size");
    return {pegador * 2.0, std::max(pegador, get_theme_stylebox("slider").get_minimum_size().y)};
}

void HSlider::_draw() {
    const double pegador = get_theme_constant("grabber_size");
    const StyleBox trilho = get_theme_stylebox("slider");
    const double alto = std::max(2.0, trilho.get_minimum_size().y);
    const double meio = std::floor(get_size().y / 2.0);
    const Rect2 faixa{{0, meio - alto / 2.0}, {get_size().x, alto}};
    trilho.draw(*this, faixa);
    const double x = (get_size().x - pegador) * get_as_ratio();
    // The filled part ends under the grabber's centre, so its edge stays covered.
    get_theme_stylebox("grabber_area").draw(*this, {faixa.position, {x + pegador / 2.0, alto}});
    const char* nome = !_editable ? "grabber_disabled" : (is_hovered() || _dragging ? "grabber_highlight" : "grabber");
    if (const ThemeIcon* icone = get_theme_icon(nome); icone && icone->pixels) {
        const double w = icone->pixels->width;
        const double h = icone->pixels->height;
        draw_pixels(icone->key, icone->pixels,
                    {{std::floor(x + (pegador - w) / 2.0), std::floor(meio - h / 2.0)}, {w, h}});
        // An icon replaces both the disc and its focus ring.
        return;
    }
    Color cor = get_theme_color("grabber_color");
    if (!_editable) {
        cor.a *= 0.5f;
    }
    draw_circle({x + pegador / 2.0, meio}, pegador / 2.0, cor);
    if (has_focus()) {
        draw_circle({x + pegador / 2.0, meio}, pegador / 2.0 + 1.0, get_theme_color("grabber_color"), false, 1.0);
    }
}

// Puts the grabber's centre at x, clamped to both ends. With a width of 116 and a grabber of 16
// the travel is 100, so x = 58 gives (58 - 8) / 100 = 0.5. Without any travel the value is left
// alone, which also avoids a division by zero.
void HSlider::_set_from_x(double x) {
    const double pegador = get_theme_constant("grabber_size");
    const double livre = get_size().x - pegador;
    if (livre > 0.0) {
        set_as_ratio(std::clamp((x - pegador / 2.0) / livre, 0.0, 1.0));
    }
}

// A step of zero falls back to a hundredth of the range, 0.5 for 0 to 50.
double HSlider::_keyboard_step() const {
    return get_step() > 0.0 ? get_step() : (get_max() - get_min()) / 100.0;
}

void HSlider::_gui_input(const InputEvent& e) {
    if (!_editable) {
        return;
    }
    if (e.type == InputEvent::Type::MOUSE_BUTTON) {
        if (e.button == MouseButton::LEFT) {
            // The release arrives even from outside the control, because the Gui keeps the pointer
            // with whoever took the press.
            _dragging = e.pressed;
            if (e.pressed) {
                _set_from_x(e.position.x);
            }
            accept_event();
        } else if (e.pressed && (e.button == MouseButton::WHEEL_UP || e.button == MouseButton::WHEEL_DOWN)) {
            set_value(get_value() + (e.button == MouseButton::WHEEL_UP ? 1.0 : -1.0) * _keyboard_step());
            accept_event();
        }
        return;
    }
    if (e.type == InputEvent::Type::MOUSE_MOTION && _dragging) {
        _set_from_x(e.position.x);
        accept_event();
        return;
    }
    if (e.type == InputEvent::Type::KEY && e.pressed && (e.scancode == keys::LEFT || e.scancode == keys::RIGHT)) {
        set_value(get_value() + (e.scancode == keys::RIGHT ? 1.0 : -1.0) * _keyboard_step());
        accept_event();
    }
}

}  // namespace engine
