#pragma once

#include "src/settings/settings.hpp"

namespace engine {
class InputHub;
class SceneRegistry;
class SceneTree;
}  // namespace engine

// The one place that gives a tree what the game runs on: the scene classes
// maps and fights name, and the global singletons, in their start-up order.
// The game's start and the tests that build a world both call it, so a test
// world has what a running game has.
namespace Singletons {

// The map object classes, the combat scenes, the player scene and the update screen.
void registrar_cenas(engine::SceneRegistry& registro);

// QuorimUpdater, Definitions, Settings, Rede, TimeOfDay, Parties, EventBus,
// GameState, SceneDirector, SaveSystem and AudioDirector, added to `tree`
// (which must already carry its platform and game files). `montar_pacote`
// lets the updater mount the installed content pack, which the dedicated
// server never does.
void criar(engine::SceneTree& tree, bool montar_pacote = false);

// The input hub with the game's actions; then, with `iniciar_settings`, the
// settings' start over them (localisation, the system language, the file,
// the saved bindings, audio on the tree's audio server, video through
// `plataforma`). The dedicated server, which reads no input and writes no
// client settings, calls neither; tests that leave files alone skip the start.
engine::InputHub& criar_entrada(engine::SceneTree& tree, bool iniciar_settings,
                                Settings::Plataforma plataforma = {});

}  // namespace Singletons
