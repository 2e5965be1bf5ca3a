#pragma once

#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {

// What every button shares: a press by the mouse buttons in its mask (left
// by default; right and middle can be added), by Enter or Space while it has
// the focus, or from code; a toggle state in toggle mode; a disabled state
// that takes no press. `pressed` fires on release over the button (or on
// the press, with `action_on_press`), and `last_button` tells which mouse
// button did it.
class BaseButton : public Control {
public:
    enum class DrawMode { NORMAL, HOVER, PRESSED, DISABLED, HOVER_PRESSED };
    static constexpr unsigned MASK_LEFT = 1u << 1;
    static constexpr unsigned MASK_RIGHT = 1u << 2;
    static constexpr unsigned MASK_MIDDLE = 1u << 3;

    explicit BaseButton(std::string_view name = {});

    void set_disabled(bool d);
    bool is_disabled() const { return _disabled; }
    void set_toggle_mode(bool on) { _toggle_mode = on; }
    bool is_toggle_mode() const { return _toggle_mode; }
    // Emits `toggled` when the state changes.
    void set_pressed(bool pressed);
    // Changes the toggle state without telling anyone.
    void set_pressed_no_signal(bool pressed);
    bool is_pressed() const { return _toggled; }
    void set_button_mask(unsigned mask) { _mask = mask; }
    unsigned get_button_mask() const { return _mask; }
    void set_action_on_press(bool on) { _on_press = on; }
    MouseButton get_last_button() const { return _last_button; }
    DrawMode get_draw_mode() const;
    // Presses as a click would.
    void press();

    Signal<> pressed;
    Signal<bool> toggled;
    Signal<> button_down;
    Signal<> button_up;

protected:
    void _gui_input(const InputEvent& event) override;
    virtual void _pressed() {}

private:
    bool _disabled = false;
    bool _toggle_mode = false;
    bool _toggled = false;
    bool _held = false;  // a press in progress
    bool _on_press = false;
    unsigned _mask = MASK_LEFT;
    MouseButton _last_button = MouseButton::LEFT;
};

}  // namespace engine
