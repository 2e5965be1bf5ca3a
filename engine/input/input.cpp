#include "engine/input/input.hpp"

#include <algorithm>

namespace engine {

namespace {

const std::string SOURCE_CODE = "code";  // presses from `action_press`

// The name of the physical thing an event comes from.
std::string fonte_de(const InputEvent& e) {
    switch (e.type) {
    case InputEvent::Type::KEY:
        return "k" + std::to_string(e.scancode);
    case InputEvent::Type::MOUSE_BUTTON:
        return "m" + std::to_string(static_cast<int>(e.button));
    case InputEvent::Type::JOYPAD_BUTTON:
        return "j" + std::to_string(e.device) + ":" + std::to_string(e.joy_button);
    case InputEvent::Type::JOYPAD_MOTION:
        return "a" + std::to_string(e.device) + ":" + std::to_string(e.axis);
    case InputEvent::Type::SCREEN_TOUCH:
        return "t" + std::to_string(e.touch_index);
    default:
        return {};
    }
}

}  // namespace

void Input::parse_input_event(const InputEvent& e) {
    if (e.type == InputEvent::Type::FOCUS) {
        _focus = e.pressed;
        if (!_focus) {
            release_all();
        }
        return;
    }
    if (e.type == InputEvent::Type::MOUSE_MOTION || e.type == InputEvent::Type::MOUSE_BUTTON) {
        _mouse = e.position;
    }
    const std::string fonte = fonte_de(e);
    if (fonte.empty() || e.echo) {
        return;
    }
    if (e.is_button_like()) {
        _held[fonte] = e.pressed;
    }
    for (const std::string& acao : _map.actions_for(e)) {
        double forca = 0.0;
        for (const InputEvent& b : _map.action_get_events(acao)) {
            if (e.matches(b)) {
                forca = std::max(forca, e.strength_for(b));
            }
        }
        if (e.type == InputEvent::Type::JOYPAD_MOTION && forca < _map.action_get_deadzone(acao)) {
            forca = 0.0;
        }
        _set_source(acao, fonte, forca);
    }
}

void Input::_set_source(const std::string& action, const std::string& source, double strength) {
    Estado& s = _actions[action];
    if (strength > 0.0) {
        s.fontes[source] = strength;
    } else {
        s.fontes.erase(source);
    }
    double maior = 0.0;
    for (const auto& [nome, f] : s.fontes) {
        maior = std::max(maior, f);
    }
    const bool agora = !s.fontes.empty();
    if (agora && !s.pressed) {
        s.pressed_frame = _frame;
    } else if (!agora && s.pressed) {
        s.released_frame = _frame;
    }
    s.pressed = agora;
    s.strength = maior;
}

const Input::Estado* Input::_state(std::string_view action) const {
    const auto it = _actions.find(action);
    return it == _actions.end() ? nullptr : &it->second;
}

bool Input::is_action_pressed(std::string_view action) const {
    const Estado* s = _state(action);
    return s && s->pressed;
}

bool Input::is_action_just_pressed(std::string_view action) const {
    const Estado* s = _state(action);
    return s && s->pressed_frame == _frame;
}

bool Input::is_action_just_released(std::string_view action) const {
    const Estado* s = _state(action);
    return s && s->released_frame == _frame && !s->pressed;
}

double Input::get_action_strength(std::string_view action) const {
    const Estado* s = _state(action);
    return s ? s->strength : 0.0;
}

void Input::action_press(std::string_view action, double strength) {
    _set_source(std::string(action), SOURCE_CODE, std::clamp(strength, 0.0, 1.0));
}

void Input::action_release(std::string_view action) {
    _set_source(std::string(action), SOURCE_CODE, 0.0);
}

bool Input::is_action_event_pressed(const InputEvent& e, std::string_view action, bool allow_echo) const {
    if (e.echo && !allow_echo) {
        return false;
    }
    if (!_map.event_is_action(e, action)) {
        return false;
    }
    if (e.type == InputEvent::Type::JOYPAD_MOTION) {
        for (const InputEvent& b : _map.action_get_events(action)) {
            if (e.matches(b) && e.strength_for(b) >= _map.action_get_deadzone(action)) {
                return true;
            }
        }
        return false;
    }
    return e.is_button_like() && e.pressed;
}

bool Input::is_action_event_released(const InputEvent& e, std::string_view action) const {
    return _map.event_is_action(e, action) && e.is_button_like() && !e.pressed;
}

bool Input::is_key_pressed(int scancode) const {
    const auto it = _held.find("k" + std::to_string(scancode));
    return it != _held.end() && it->second;
}

bool Input::is_mouse_button_pressed(MouseButton button) const {
    const auto it = _held.find("m" + std::to_string(static_cast<int>(button)));
    return it != _held.end() && it->second;
}

void Input::release_all() {
    _held.clear();
    for (auto& [nome, s] : _actions) {
        if (s.pressed) {
            s.released_frame = _frame;
        }
        s.fontes.clear();
        s.pressed = false;
        s.strength = 0.0;
    }
}

}  // namespace engine
