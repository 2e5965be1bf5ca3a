#pragma once

#include <memory>

#include "engine/core/node.hpp"
#include "engine/core/weak_ref.hpp"

class CharacterClass;

// What this process is doing: whether the game has started, with which class,
// the body played on this machine and whether the HUD layout is being edited.
// A client returning to the character list resets it field by field.
class GameState final : public engine::Node {
public:
    static constexpr const char* NOME = "GameState";

    enum class Mode { BOOT, PLAYING };

    GameState();

    static GameState* de(const engine::Node& node);

    // Stores the body and emits `player_spawned` of the event hub with it.
    void register_local_player(engine::Node* player);
    engine::Node* local_player() const { return _local_player.get(); }
    bool is_playing() const { return mode == Mode::PLAYING; }
    // Back to the state before the game started.
    void reset();

    Mode mode = Mode::BOOT;
    std::shared_ptr<const CharacterClass> selected_class;
    bool editing_hud = false;

private:
    engine::WeakRef<engine::Node> _local_player;
};
