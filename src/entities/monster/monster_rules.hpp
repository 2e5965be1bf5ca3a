#pragma once

namespace engine {
class Node;
}  // namespace engine

class WorldRules;

// The world rules a monster, its kill credit and its loot read: those the
// parties service holds, else the tree's definitions, else the defaults.
// Read at every use, so a change of the rules applies at once.
class MonsterRules final {
public:
    MonsterRules() = delete;

    static const WorldRules& de(const engine::Node& node);
};
