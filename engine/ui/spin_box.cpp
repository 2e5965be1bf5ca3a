/*
 * Joins a numeric range to a text field that fills all but the arrow strip. Typed text is parsed
 * into the value, and `_value_changed` writes the value back as text, so the field ends up showing
 * what the range accepted. Arrows, wheel and keys change the value through `set_value`, which
 * snaps and clamps it.
 */
#include "engine/ui/spin_box.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/ui/keys.hpp"
#include "engine/ui/line_edit.hpp"

namespace engine {

SpinBox::SpinBox(std::string_view name) : Range(name) {
    auto campo = std::make_unique<LineEdit>("Field");
    // The tree takes ownership of the field; this pointer only refers to it.
    _field = campo.get();
    add_child(std::move(campo));
    _field->set_anchors_preset(LayoutPreset::FULL_RECT);
    _field->set_offset(SIDE_RIGHT, -ARROWS_WIDTH);
    _field->text_submitted.connect([this](const std::string&) { _read_field(); }, this);
    _field->focus_exited.connect([this] { _read_field(); }, this);
    // Fills in the field's first text without emitting `value_changed`.
    set_value_no_signal(0.0);
}

void SpinBox::_read_field() {
    const std::string& t = _field->get_text();
    long long n = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    // The whole text must be one number: "12a", an empty field or a number too large for `long
    // long` leaves the value alone.
    if (erro == std::errc() && fim == t.data() + t.size() && !t.empty()) {
        set_value(static_cast<double>(n));
    }
    // Needed when parsing failed, since `set_value` was then not called.
    _value_changed();  // shows the value kept, whatever was typed
}

void SpinBox::_value_changed() {
    if (_field) {
        _field->set_text(std::to_string(std::llround(get_value())));
    }
}

Vector2 SpinBox::_get_minimum_size() const {
    const Vector2 campo = _field->get_combined_minimum_size();
    return {campo.x + ARROWS_WIDTH, campo.y};
}

void SpinBox::_draw() {
    const double x = get_size().x - ARROWS_WIDTH;
    const double meio = get_size().y / 2.0;
    const Color cor = get_theme_color("font_color", "Button");
    draw_rect({{x, 0}, {ARROWS_WIDTH, get_size().y}}, get_theme_stylebox("normal", "Button").bg_color);
    const double c = x + ARROWS_WIDTH / 2.0;
    draw_polygon({{c - 4, meio - 2}, {c + 4, meio - 2}, {c, meio - 7}}, cor);
    draw_polygon({{c - 4, meio + 2}, {c + 4, meio + 2}, {c, meio + 7}}, cor);
}

void SpinBox::_gui_input(const InputEvent& e) {
    // A step of 0 turns snapping off, so the controls move by 1 instead.
    const double passo = get_step() > 0.0 ? get_step() : 1.0;
    if (e.type == InputEvent::Type::MOUSE_BUTTON && e.pressed) {
        if (e.button == MouseButton::WHEEL_UP || e.button == MouseButton::WHEEL_DOWN) {
            set_value(get_value() + (e.button == MouseButton::WHEEL_UP ? passo : -passo));
            accept_event();
        } else if (e.button == MouseButton::LEFT && e.position.x >= get_size().x - ARROWS_WIDTH) {
            // The upper half of the strip steps up, the lower half down.
            set_value(get_value() + (e.position.y < get_size().y / 2.0 ? passo : -passo));
            accept_event();
        }
        return;
    }
    if (e.type == InputEvent::Type::KEY && e.pressed && (e.scancode == keys::UP || e.scancode == keys::DOWN)) {
        set_value(get_value() + (e.scancode == keys::UP ? passo : -passo));
        accept_event();
    }
}

}  // namespace engine
