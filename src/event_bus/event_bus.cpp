/*
 * Names the hub node with the same constant that `de` looks it up by.
 */
#include "src/event_bus/event_bus.hpp"

#include "engine/core/scene_tree.hpp"

EventBus::EventBus() : engine::Node(NOME) {}

EventBus* EventBus::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<EventBus>(NOME) : nullptr;
}
