#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/vector2.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"

namespace engine {

// The held state of the devices and of the named actions, fed with every
// event. "Just pressed" and "just released" hold for the frame the change
// happened in (the caller numbers frames with `begin_frame`), so a wheel
// step, which presses and releases at once, still reads as just pressed.
// An action bound to several keys stays pressed while any of them is held.
// Losing the window's focus releases everything, so no key sticks.
class Input final {
public:
    explicit Input(InputMap& map) : _map(map) {}

    InputMap& map() { return _map; }

    void begin_frame(uint64_t frame) { _frame = frame; }
    void parse_input_event(const InputEvent& event);

    bool is_action_pressed(std::string_view action) const;
    bool is_action_just_pressed(std::string_view action) const;
    bool is_action_just_released(std::string_view action) const;
    double get_action_strength(std::string_view action) const;
    // For on-screen controls that act as a bound key would.
    void action_press(std::string_view action, double strength = 1.0);
    void action_release(std::string_view action);

    // Whether `event` presses `action` now (an echo only when allowed).
    bool is_action_event_pressed(const InputEvent& event, std::string_view action, bool allow_echo = false) const;
    bool is_action_event_released(const InputEvent& event, std::string_view action) const;

    bool is_key_pressed(int scancode) const;
    bool is_mouse_button_pressed(MouseButton button) const;
    Vector2 get_mouse_position() const { return _mouse; }
    bool has_focus() const { return _focus; }
    void release_all();

private:
    struct Estado {
        std::map<std::string, double> fontes;  // what holds the action down, and how far
        bool pressed = false;
        double strength = 0.0;
        uint64_t pressed_frame = UINT64_MAX;
        uint64_t released_frame = UINT64_MAX;
    };

    void _set_source(const std::string& action, const std::string& source, double strength);
    const Estado* _state(std::string_view action) const;

    InputMap& _map;
    std::map<std::string, Estado, std::less<>> _actions;
    std::map<std::string, bool> _held;  // devices' buttons by source name
    Vector2 _mouse;
    bool _focus = true;
    uint64_t _frame = 0;
};

}  // namespace engine
