/*
 * Creates the tree's single set of definitions on demand and reads the shared rules and
 * progression lazily, keeping the first result, loaded or default.
 */
#include "src/core/definitions.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/progression_data.hpp"
#include "src/core/world_rules.hpp"

namespace {

template <class T>
std::shared_ptr<const T> shared_or_default(DefinitionLoader& loader, std::string_view path) {
    if (auto lido = loader.load_as<T>(path)) {
        return lido;
    }
    return std::make_shared<const T>();
}

}  // namespace

// The item index and outfit catalogue are initialized from `_loader`, which must stay declared
// before them.
Definitions::Definitions(const engine::GameFs& fs) : engine::Node(NAME), _loader(fs) {}

Definitions& Definitions::of(engine::SceneTree& tree) {
    if (auto* achadas = tree.get_singleton_as<Definitions>(NAME)) {
        return *achadas;
    }
    return *tree.add_singleton(std::make_unique<Definitions>(tree.game_fs()));
}

std::shared_ptr<const WorldRules> Definitions::world_rules() {
    // Null only before the first call: a default object is kept too, so later calls return the
    // same instance.
    if (!_world_rules) {
        _world_rules = shared_or_default<WorldRules>(_loader, WORLD_RULES_PATH);
    }
    return _world_rules;
}

std::shared_ptr<const ProgressionData> Definitions::progression() {
    if (!_progression) {
        _progression = shared_or_default<ProgressionData>(_loader, PROGRESSION_PATH);
    }
    return _progression;
}
