/*
 * Picks the rules by falling through three sources in order, skipping any that is absent; the
 * static defaults at the end mean that a node outside a tree still gets an answer.
 */
#include "src/entities/monster/monster_rules.hpp"

#include "engine/core/scene_tree.hpp"
#include "src/core/definitions.hpp"
#include "src/core/world_rules.hpp"
#include "src/parties/parties.hpp"

const WorldRules& MonsterRules::de(const engine::Node& node) {
    static const WorldRules PADRAO;  // immutable: the defaults
    if (const Parties* parties = Parties::de(node); parties && parties->regras) {
        return *parties->regras;
    }
    if (engine::SceneTree* tree = node.get_tree()) {
        if (const auto regras = Definitions::of(*tree).world_rules()) {
            return *regras;
        }
    }
    return PADRAO;
}
