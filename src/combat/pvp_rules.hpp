#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/vector2.hpp"

namespace engine {
class Node;
}  // namespace engine
class JogadorPvp;

// The static rules of fighting between players, the one place the grid, the
// gates and stairs, targeting and the damage gate ask: protection zones, the
// PvP combat lock, whether one player may attack another and why not, and
// the gold a victim loses. A player is a node offering `JogadorPvp`; any
// other node is not one, so hits between a player and a monster are never
// refused here. Time is the Unix time of the player's tree. Nothing changes
// the world: a client runs the same rules on its mirrored bodies.
class PvpRules final {
public:
    using Celula = engine::Vector2i;

    PvpRules() = delete;

    // Whether a global cell of `map` lies in a protection zone.
    static bool protected_cell(const engine::Node* map, Celula cell);
    static bool in_pz(const engine::Node* player);
    static bool locked(const engine::Node* player);
    // A fighter under the lock cannot step or be carried into a protection
    // zone from outside, but moves freely inside one.
    static bool may_enter(const engine::Node* player, const engine::Node* map, Celula cell);
    // "" when `attacker` may attack `victim`, else the English source of the reason.
    static std::string refusal(engine::Node* attacker, engine::Node* victim);
    // The rule applied by every hit and every target choice.
    static bool allowed(engine::Node* source, engine::Node* target);
    // (destroyed, dropped) of a victim's carried gold by its skull.
    static std::pair<int64_t, int64_t> split_gold(int64_t amount, int skull);

    // The player a node is, or null. The rules read through it; asking does
    // not change the node, so a const node may be asked.
    static JogadorPvp* jogador(const engine::Node* node);
    // The Unix time of the node's tree; 0 outside a tree.
    static double agora(const engine::Node* node);
};
