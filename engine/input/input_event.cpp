#include "engine/input/input_event.hpp"

#include <algorithm>
#include <utility>

namespace engine {

InputEvent InputEvent::key(int scancode, bool pressed, bool echo) {
    InputEvent e;
    e.type = Type::KEY;
    e.scancode = scancode;
    e.pressed = pressed;
    e.echo = echo;
    return e;
}

InputEvent InputEvent::mouse_button(MouseButton button, bool pressed, Vector2 position) {
    InputEvent e;
    e.type = Type::MOUSE_BUTTON;
    e.button = button;
    e.pressed = pressed;
    e.position = position;
    return e;
}

InputEvent InputEvent::joypad_button(int button, bool pressed) {
    InputEvent e;
    e.type = Type::JOYPAD_BUTTON;
    e.joy_button = button;
    e.pressed = pressed;
    return e;
}

InputEvent InputEvent::joypad_motion(int axis, double value) {
    InputEvent e;
    e.type = Type::JOYPAD_MOTION;
    e.axis = axis;
    e.axis_value = std::clamp(value, -1.0, 1.0);
    return e;
}

InputEvent InputEvent::touch(int index, bool pressed, Vector2 position) {
    InputEvent e;
    e.type = Type::SCREEN_TOUCH;
    e.touch_index = index;
    e.pressed = pressed;
    e.position = position;
    return e;
}

InputEvent InputEvent::typed(std::string text) {
    InputEvent e;
    e.type = Type::TEXT;
    e.text = std::move(text);
    return e;
}

bool InputEvent::is_button_like() const {
    return type == Type::KEY || type == Type::MOUSE_BUTTON || type == Type::JOYPAD_BUTTON ||
           type == Type::SCREEN_TOUCH;
}

bool InputEvent::matches(const InputEvent& b) const {
    if (type != b.type) {
        return false;
    }
    switch (type) {
    case Type::KEY:
        // A binding that names a modifier needs it held on the press; a
        // release lets go whatever is held, so letting go of the modifier
        // first cannot leave the action stuck.
        return scancode == b.scancode &&
               (!pressed || ((shift || !b.shift) && (ctrl || !b.ctrl) && (alt || !b.alt)));
    case Type::MOUSE_BUTTON:
        return button == b.button;
    case Type::JOYPAD_BUTTON:
        return joy_button == b.joy_button;
    case Type::JOYPAD_MOTION:
        return axis == b.axis;  // either way: travel the other way releases the binding
    case Type::SCREEN_TOUCH:
        return b.touch_index < 0 || touch_index == b.touch_index;
    default:
        return false;
    }
}

double InputEvent::strength_for(const InputEvent& b) const {
    if (type == Type::JOYPAD_MOTION) {
        return std::clamp(b.axis_value < 0.0 ? -axis_value : axis_value, 0.0, 1.0);
    }
    return pressed ? 1.0 : 0.0;
}

}  // namespace engine
