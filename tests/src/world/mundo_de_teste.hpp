/*
 * Wires a fake OS, a file system and a temporary folder into one scene tree; tests then advance it
 * through passo() and read results through the public pointers and the log. The constructor loads
 * no map. Log sink and role are set through static calls, so a second live instance would take
 * over the first one's log.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/papel.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/game_state/game_state.hpp"
#include "src/main/singletons.hpp"
#include "src/save_system/save_system.hpp"
#include "src/scene_director/scene_director.hpp"
#include "src/world/game_map/game_map.hpp"
#include "tests/support/temp_folder.hpp"

// A game tree with the game's scene classes and singletons, a map container and the test
// maps of tests/src/world/fixtures, with the log captured.
class MundoDeTeste {
public:
    static constexpr const char* VIAGEM = "src/world/maps/teste/viagem";

    MundoDeTeste() {
        fs.add_base(QUORIM_WORLD_FIXTURES);
        os.user_data = pasta.path();
        tree.set_os(os);
        tree.set_game_fs(fs);
        Singletons::registrar_cenas(tree.scene_registry());
        // Creates the singletons that the de() lookups below search for from the root, so it must
        // run before them.
        Singletons::criar(tree);
        bus = EventBus::de(*tree.get_root());
        estado = GameState::de(*tree.get_root());
        diretor = SceneDirector::de(*tree.get_root());
        save = SaveSystem::de(*tree.get_root());
        container = tree.get_root()->add_child(std::make_unique<engine::Node>("MapContainer"));
        diretor->set_map_container(container);
        // Keeps messages of every level, but only from here on: what the setup above logs is not
        // in `log`.
        engine::Log::set_sink([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
        Papel::definir(Papel::Qual::SOZINHO);
    }
    ~MundoDeTeste() {
        // The sink captures `this`, so it must go before the members do.
        engine::Log::set_sink({});
        Papel::definir(Papel::Qual::SOZINHO);
    }

    // One physics step, then the end of its frame.
    void passo() { tree.step(engine::SceneTree::physics_delta()); }

    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    std::vector<std::string> log;
    // Declared after the folder, OS, file system and log, so it is destroyed before them.
    engine::SceneTree tree;
    EventBus* bus = nullptr;
    GameState* estado = nullptr;
    SceneDirector* diretor = nullptr;
    SaveSystem* save = nullptr;
    engine::Node* container = nullptr;
};
