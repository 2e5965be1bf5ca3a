#pragma once

namespace engine {
class Node;
}  // namespace engine

// The static rules of fighting between players, the one place the grid, the
// gates, targeting and the damage gate ask. Until player bodies carry their
// PvP state every hit is allowed.
class PvpRules final {
public:
    PvpRules() = delete;

    // The rule applied by every hit and every target choice.
    static bool allowed(engine::Node* source, engine::Node* target);
};
