/*
 * Keeps the local body by weak reference and announces it through the event hub of the same tree.
 */
#include "src/game_state/game_state.hpp"

#include "engine/core/scene_tree.hpp"
#include "src/event_bus/event_bus.hpp"

GameState::GameState() : engine::Node(NOME) {}

GameState* GameState::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<GameState>(NOME) : nullptr;
}

void GameState::register_local_player(engine::Node* player) {
    // Stored before the signal, so a listener calling `local_player` already gets the new body.
    _local_player = player;
    if (EventBus* bus = EventBus::de(*this)) {
        bus->player_spawned.emit(player);
    }
}

void GameState::reset() {
    mode = Mode::BOOT;
    selected_class.reset();
    editing_hud = false;
    _local_player.reset();
}
