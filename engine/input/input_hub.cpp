/*
 * Makes the hub findable by group and passes events through it.
 */
#include "engine/input/input_hub.hpp"

#include "engine/core/scene_tree.hpp"

namespace engine {

InputHub::InputHub() : Node("Input") {
    add_to_group(GROUP);
}

InputHub* InputHub::of(const Node& node) {
    SceneTree* tree = node.get_tree();
    return tree ? dynamic_cast<InputHub*>(tree->get_first_node_in_group(GROUP)) : nullptr;
}

bool InputHub::feed(const InputEvent& event) {
    // The held state sees an event even if a handler takes it.
    _input.parse_input_event(event);
    return _router.dispatch(event);
}

}  // namespace engine
