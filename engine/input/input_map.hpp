#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.hpp"

namespace engine {

// Named actions and the events bound to them, changeable at run time (the
// player's key settings rebind them). An axis binding presses its action
// once the axis travels past the action's dead zone.
class InputMap final {
public:
    static constexpr double DEFAULT_DEADZONE = 0.5;

    void add_action(std::string_view action, double deadzone = DEFAULT_DEADZONE);
    void erase_action(std::string_view action);
    bool has_action(std::string_view action) const { return _find(action) != nullptr; }
    std::vector<std::string> get_actions() const;

    // False when the action does not exist; a binding already there is not doubled.
    bool action_add_event(std::string_view action, const InputEvent& binding);
    bool action_erase_event(std::string_view action, const InputEvent& binding);
    void action_erase_events(std::string_view action);
    std::vector<InputEvent> action_get_events(std::string_view action) const;
    double action_get_deadzone(std::string_view action) const;

    // Whether `event` is one of the action's bindings.
    bool event_is_action(const InputEvent& event, std::string_view action) const;
    // Every action `event` is bound to, in the order they were added.
    std::vector<std::string> actions_for(const InputEvent& event) const;

private:
    struct Action {
        std::string name;
        double deadzone = DEFAULT_DEADZONE;
        std::vector<InputEvent> bindings;
    };

    const Action* _find(std::string_view action) const;
    Action* _find(std::string_view action);

    std::vector<Action> _actions;
};

}  // namespace engine
