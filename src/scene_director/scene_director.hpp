#pragma once

#include <string>
#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/weak_ref.hpp"

class GameMap;

namespace engine {
class SceneRegistry;
}  // namespace engine

// Holds the one loaded map and swaps map scenes in and out of the main
// scene's map container. On a client it strips the map's own monsters before
// the map enters the tree: the client shows the server's monsters instead.
// Every failure leaves the map loaded before in place.
class SceneDirector final : public engine::Node {
public:
    static constexpr const char* NOME = "SceneDirector";

    SceneDirector();

    static SceneDirector* de(const engine::Node& node);

    // Where scenes come from; until set, the tree's own registry.
    void set_registry(const engine::SceneRegistry* registry) { _registry = registry; }
    void set_map_container(engine::Node* container) { _container = container; }
    engine::Node* map_container() const { return _container.get(); }

    GameMap* load_map(std::string_view path);
    void unload_current_map();

    GameMap* current_map() const;
    const std::string& current_map_path() const { return _current_map_path; }

private:
    // Null outside a tree without a registry of its own: no scene exists then.
    const engine::SceneRegistry* _cenas();

    const engine::SceneRegistry* _registry = nullptr;
    engine::WeakRef<engine::Node> _container;
    engine::WeakRef<GameMap> _current_map;
    std::string _current_map_path;
};
