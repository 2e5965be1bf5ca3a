#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.hpp"

namespace engine {

// Mouse buttons as the game numbers them (wheel steps count as buttons that
// press and release at once). SDL numbers them differently (its middle is 2,
// its right 3), so the platform layer maps each one by name.
enum class MouseButton : int {
    NONE = 0,
    LEFT = 1,
    RIGHT = 2,
    MIDDLE = 3,
    WHEEL_UP = 4,
    WHEEL_DOWN = 5,
    WHEEL_LEFT = 6,
    WHEEL_RIGHT = 7,
    XBUTTON1 = 8,
    XBUTTON2 = 9,
};

// One input event, the same shape whatever the device; also the shape of a
// binding in the input map (only the fields that identify it count there).
// Keys are physical keys (SDL scancodes), so a binding follows the key's
// place, not the letter a keyboard layout prints on it.
struct InputEvent {
    enum class Type {
        NONE,
        KEY,
        MOUSE_BUTTON,
        MOUSE_MOTION,
        JOYPAD_BUTTON,
        JOYPAD_MOTION,
        SCREEN_TOUCH,
        SCREEN_DRAG,
        TEXT,
        FOCUS,
    };

    Type type = Type::NONE;
    bool pressed = false;  // KEY, MOUSE_BUTTON, JOYPAD_BUTTON, SCREEN_TOUCH; FOCUS: focus came in
    bool echo = false;     // KEY: a repeat while held
    int scancode = 0;      // KEY
    MouseButton button = MouseButton::NONE;  // MOUSE_BUTTON
    int joy_button = -1;  // JOYPAD_BUTTON
    int axis = -1;           // JOYPAD_MOTION
    double axis_value = 0.0;  // JOYPAD_MOTION, -1 to 1
    int touch_index = -1;     // SCREEN_TOUCH, SCREEN_DRAG; in a binding -1 matches any finger
    int device = 0;
    Vector2 position;  // mouse and touch, in window pixels
    Vector2 relative;  // MOUSE_MOTION, SCREEN_DRAG
    std::string text;  // TEXT, UTF-8
    bool shift = false;
    bool ctrl = false;
    bool alt = false;

    static InputEvent key(int scancode, bool pressed = true, bool echo = false);
    static InputEvent mouse_button(MouseButton button, bool pressed = true, Vector2 position = {});
    static InputEvent joypad_button(int button, bool pressed = true);
    static InputEvent joypad_motion(int axis, double value);
    static InputEvent touch(int index, bool pressed, Vector2 position);
    // Typed text, as the platform delivers it to a focused field.
    static InputEvent typed(std::string text);

    // Whether this event is of the binding's device and key, button or axis
    // (any motion of a bound axis matches; the binding's direction, the sign
    // of its `axis_value`, decides the strength). A key binding with `shift`,
    // `ctrl` or `alt` set is pressed only with those held.
    bool matches(const InputEvent& binding) const;
    // How far a matching event presses the binding: 1 or 0 for buttons, the
    // axis travel in the binding's direction for axes.
    double strength_for(const InputEvent& binding) const;
    bool is_button_like() const;
};

}  // namespace engine
