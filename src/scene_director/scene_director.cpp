/*
 * Swaps the loaded map for another scene built from the registry. A load builds and checks the new
 * scene first, then unloads the old map, hands the new one to the container and announces it on
 * the event bus. The container owns the map; only weak references are kept here, so both can turn
 * null when their nodes die elsewhere.
 */
#include "src/scene_director/scene_director.hpp"

#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/core/papel.hpp"
#include "src/core/rota.hpp"
#include "src/entities/monster/monster.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/world/game_map/game_map.hpp"

namespace {

bool e_monstro(const engine::Node& n) {
    return dynamic_cast<const Monster*>(&n) != nullptr;
}

// Takes out every monster below `no` at once, without looking inside them.
void tirar_monstros(engine::Node& no) {
    for (engine::Node* filho : no.get_children()) {
        if (e_monstro(*filho)) {
            std::unique_ptr<engine::Node> fora = no.remove_child(filho);
            fora.reset();
        } else {
            tirar_monstros(*filho);
        }
    }
}

}  // namespace

SceneDirector::SceneDirector() : engine::Node(NOME) {}

SceneDirector* SceneDirector::de(const engine::Node& node) {
    engine::SceneTree* tree = node.get_tree();
    return tree ? tree->get_singleton_as<SceneDirector>(NOME) : nullptr;
}

GameMap* SceneDirector::current_map() const {
    return _current_map.get();
}

const engine::SceneRegistry* SceneDirector::_cenas() {
    if (_registry) {
        return _registry;
    }
    engine::SceneTree* tree = get_tree();
    return tree ? &tree->scene_registry() : nullptr;
}

GameMap* SceneDirector::load_map(std::string_view path) {
    engine::Node* container = _container.get();
    if (!container) {
        engine::Log::error("SceneDirector: container de mapa nao definido.");
        return nullptr;
    }
    const engine::SceneRegistry* cenas = _cenas();
    if (!cenas || !cenas->has_scene(path)) {
        engine::Log::error("SceneDirector: mapa inexistente: " + std::string(path));
        return nullptr;
    }
    std::unique_ptr<engine::Node> raiz = cenas->instantiate(path);
    if (!raiz) {
        return nullptr;
    }
    // The type is checked while the old map still stands, so a scene of the wrong kind costs only
    // its own instance.
    auto* mapa = dynamic_cast<GameMap*>(raiz.get());
    if (!mapa) {
        raiz.reset();
        engine::Log::error("SceneDirector: cena não é GameMap: " + std::string(path));
        return nullptr;
    }
    unload_current_map();
    _current_map = mapa;
    _current_map_path = std::string(path);
    if (!Papel::manda()) {
        tirar_monstros(*mapa);
    }
    // Ownership passes to the container; `mapa` stays valid because the node itself does not move.
    container->add_child(std::move(raiz));
    // Emitted after the map has joined the container, so listeners find it in place.
    if (EventBus* bus = EventBus::de(*this)) {
        bus->map_loaded.emit(mapa);
    }
    return mapa;
}

void SceneDirector::unload_current_map() {
    GameMap* mapa = _current_map.get();
    if (!mapa) {
        // The map may have died with its parent; its path must not outlive it.
        _current_map.reset();
        _current_map_path.clear();
        return;
    }
    // The caches keyed by this map are dropped while the pointer is still good.
    Rota::esquecer(mapa);
    Grid::esquecer_tudo(mapa);
    std::unique_ptr<engine::Node> fora;
    if (engine::Node* pai = mapa->get_parent()) {
        fora = pai->remove_child(mapa);
    }
    if (fora) {
        // Freeing waits for the end of the frame, so code still running on the old map keeps a
        // live object. Without a tree, `fora` destroys it on return.
        if (engine::SceneTree* tree = get_tree()) {
            tree->free_at_end_of_frame(std::move(fora));
        }
    }
    _current_map.reset();
    _current_map_path.clear();
}
