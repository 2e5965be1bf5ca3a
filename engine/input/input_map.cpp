/*
 * Keeps actions in a list in the order they were added, each with its dead zone and bindings, and
 * answers by walking that list. A change to bindings starts with a lookup by name, and an unknown
 * name is refused or ignored, not created. Events are compared to bindings by
 * `InputEvent::matches`, while two bindings are compared more strictly by `mesma_ligacao`.
 */
#include "engine/input/input_map.hpp"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

// Stricter than `matches`: W and Ctrl+W stay separate because `ctrl` differs, and so do -1.0 and
// 1.0 on one axis, while -0.5 and -1.0 share a sign and count as one. A value of 0.0 falls on the
// positive side.
bool mesma_ligacao(const InputEvent& a, const InputEvent& b) {
    if (!a.matches(b)) {
        return false;
    }
    // Two bindings of one axis differ by direction, two of one key by modifiers.
    if (a.type == InputEvent::Type::KEY) {
        return a.shift == b.shift && a.ctrl == b.ctrl && a.alt == b.alt;
    }
    return a.type != InputEvent::Type::JOYPAD_MOTION || ((a.axis_value < 0.0) == (b.axis_value < 0.0));
}

}  // namespace

const InputMap::Action* InputMap::_find(std::string_view action) const {
    for (const Action& a : _actions) {
        if (a.name == action) {
            return &a;
        }
    }
    return nullptr;
}

InputMap::Action* InputMap::_find(std::string_view action) {
    // The cast is sound since this object is not const. Adding or erasing actions can invalidate
    // the pointer.
    return const_cast<Action*>(std::as_const(*this)._find(action));
}

void InputMap::add_action(std::string_view action, double deadzone) {
    if (Action* a = _find(action)) {
        // Adding a known action again keeps its bindings and sets the dead zone, to the default if
        // none is given.
        a->deadzone = deadzone;
        return;
    }
    _actions.push_back({std::string(action), deadzone, {}});
}

void InputMap::erase_action(std::string_view action) {
    std::erase_if(_actions, [&](const Action& a) { return a.name == action; });
}

std::vector<std::string> InputMap::get_actions() const {
    std::vector<std::string> nomes;
    for (const Action& a : _actions) {
        nomes.push_back(a.name);
    }
    return nomes;
}

bool InputMap::action_add_event(std::string_view action, const InputEvent& binding) {
    Action* a = _find(action);
    if (!a) {
        return false;
    }
    const bool existe = std::any_of(a->bindings.begin(), a->bindings.end(),
                                    [&](const InputEvent& b) { return mesma_ligacao(binding, b); });
    if (!existe) {
        a->bindings.push_back(binding);
    }
    return true;
}

bool InputMap::action_erase_event(std::string_view action, const InputEvent& binding) {
    Action* a = _find(action);
    if (!a) {
        return false;
    }
    // Erases by the same test that adding uses, so a binding built anew finds the stored one.
    return std::erase_if(a->bindings, [&](const InputEvent& b) { return mesma_ligacao(binding, b); }) > 0;
}

void InputMap::action_erase_events(std::string_view action) {
    if (Action* a = _find(action)) {
        a->bindings.clear();
    }
}

std::vector<InputEvent> InputMap::action_get_events(std::string_view action) const {
    const Action* a = _find(action);
    return a ? a->bindings : std::vector<InputEvent>{};
}

double InputMap::action_get_deadzone(std::string_view action) const {
    const Action* a = _find(action);
    return a ? a->deadzone : DEFAULT_DEADZONE;
}

bool InputMap::event_is_action(const InputEvent& event, std::string_view action) const {
    const Action* a = _find(action);
    return a && std::any_of(a->bindings.begin(), a->bindings.end(),
                            [&](const InputEvent& b) { return event.matches(b); });
}

std::vector<std::string> InputMap::actions_for(const InputEvent& event) const {
    std::vector<std::string> nomes;
    for (const Action& a : _actions) {
        if (std::any_of(a.bindings.begin(), a.bindings.end(), [&](const InputEvent& b) { return event.matches(b); })) {
            nomes.push_back(a.name);
        }
    }
    return nomes;
}

}  // namespace engine
