/*
 * Turns mouse and key input into presses and keeps the toggle, held and disabled states that
 * decide how the button is drawn. `_gui_input` tracks the held state and calls `press` when a
 * click or a key counts, and code can call it directly. `press` flips the toggle first, then runs
 * the `_pressed` hook and emits `pressed` last, so its handlers see the new state.
 */
#include "engine/ui/base_button.hpp"

#include "engine/ui/keys.hpp"

namespace engine {

BaseButton::BaseButton(std::string_view name) : Control(name) {
    set_focus_mode(FocusMode::ALL);
    set_default_cursor_shape(CursorShape::POINTING_HAND);
    mouse_exited.connect([this] { queue_redraw(); }, this);
}

void BaseButton::set_disabled(bool d) {
    _disabled = d;
    // Drops a press in progress: a release that comes after the button is enabled again is no
    // click.
    _held = false;
    queue_redraw();
}

void BaseButton::set_pressed(bool p) {
    // Setting the current state stops here, so a `toggled` handler that sets the same value does
    // not loop.
    if (!_toggle_mode || p == _toggled) {
        return;
    }
    _toggled = p;
    queue_redraw();
    toggled.emit(p);
}

void BaseButton::set_pressed_no_signal(bool p) {
    _toggled = p;
    queue_redraw();
}

BaseButton::DrawMode BaseButton::get_draw_mode() const {
    if (_disabled) {
        return DrawMode::DISABLED;
    }
    const bool dentro = is_hovered();
    // A held button looks pressed just while the pointer is over it, as a release elsewhere will
    // not count.
    if (_held && dentro) {
        return DrawMode::PRESSED;
    }
    if (_toggled) {
        return dentro ? DrawMode::HOVER_PRESSED : DrawMode::PRESSED;
    }
    return dentro ? DrawMode::HOVER : DrawMode::NORMAL;
}

void BaseButton::press() {
    if (_disabled) {
        return;
    }
    if (_toggle_mode) {
        set_pressed(!_toggled);
    }
    _pressed();
    pressed.emit();
}

void BaseButton::_gui_input(const InputEvent& event) {
    if (_disabled) {
        if (event.type == InputEvent::Type::MOUSE_BUTTON) {
            accept_event();  // a disabled button still covers what is under it
        }
        return;
    }
    if (event.type == InputEvent::Type::MOUSE_BUTTON) {
        // Agrees with the MASK constants as long as `MouseButton` numbers left, right and middle
        // 1, 2 and 3.
        const unsigned bit = 1u << static_cast<unsigned>(event.button);
        if (!(bit & _mask)) {
            return;
        }
        accept_event();
        _last_button = event.button;
        if (event.pressed) {
            _held = true;
            queue_redraw();
            button_down.emit();
            if (_on_press) {
                press();
            }
            return;
        }
        const bool estava = _held;
        _held = false;
        queue_redraw();
        button_up.emit();
        // The press must have begun on this button and the release fall inside it; with
        // `_on_press` the press has already run.
        if (estava && !_on_press && has_point(event.position)) {
            press();
        }
        return;
    }
    // Echoes are left out, so holding the key down presses once.
    if (event.type == InputEvent::Type::KEY && event.pressed && !event.echo &&
        (keys::is_enter(event.scancode) || event.scancode == keys::SPACE)) {
        accept_event();
        _last_button = MouseButton::LEFT;
        press();
    }
}

}  // namespace engine
