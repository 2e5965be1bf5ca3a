#pragma once

#include <memory>
#include <string_view>

#include "engine/core/node.hpp"
#include "src/core/definition_loader.hpp"
#include "src/core/item_registry.hpp"
#include "src/outfits/outfits.hpp"

namespace engine {
class GameFs;
class SceneTree;
}  // namespace engine
class ProgressionData;
class WorldRules;

// The game's data definitions for one tree, as a global singleton: one loader
// (so one object per file for the whole process), the item and class index,
// the outfit catalogue, and the world rules and progression that every user
// shares. Anything in the tree reaches it through `of`.
class Definitions final : public engine::Node {
public:
    static constexpr std::string_view NAME = "Definitions";
    static constexpr std::string_view WORLD_RULES_PATH = "data/world/rules";
    static constexpr std::string_view PROGRESSION_PATH = "data/balance/progression";

    explicit Definitions(const engine::GameFs& fs);

    // The tree's definitions; made over the tree's game file system and added
    // as a singleton on first use.
    static Definitions& of(engine::SceneTree& tree);

    DefinitionLoader& loader() { return _loader; }
    ItemRegistry& items() { return _items; }
    Outfits& outfits() { return _outfits; }

    // Never none: without a readable file, one instance with the defaults,
    // kept for the life of the tree like a loaded one.
    std::shared_ptr<const WorldRules> world_rules();
    std::shared_ptr<const ProgressionData> progression();

private:
    DefinitionLoader _loader;
    ItemRegistry _items{_loader};
    Outfits _outfits{_loader};
    std::shared_ptr<const WorldRules> _world_rules;
    std::shared_ptr<const ProgressionData> _progression;
};
