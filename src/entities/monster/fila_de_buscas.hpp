#pragma once

#include <cstdint>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"

// The monsters' turns at a route search. Each physics step of a tree grants
// at most `POR_PASSO` searches, so many monsters wanting a route at once (all
// noticing one player, all planning again in the same second) spread over
// the next steps instead of stalling one; those left waiting are served in
// the order they first asked. A place in line lasts while its holder asks
// again every physics step: one that stops asking (it changed its mind, was
// reset, died or was freed) loses its place a step later. Main thread only.
class FilaDeBuscas final {
public:
    static constexpr int POR_PASSO = 8;

    FilaDeBuscas() = delete;

    // Whether `quem` may search now. Yes counts against this step's share and
    // gives up the place; no keeps (or takes) `quem`'s place in line.
    static bool vez(const engine::SceneTree& tree, const engine::Node& quem);
    // Gives up `quem`'s place, if it holds one.
    static void sair(const engine::SceneTree& tree, const engine::Node& quem);
    // How many hold a place in the tree's line.
    static int esperando(const engine::SceneTree& tree);
};
