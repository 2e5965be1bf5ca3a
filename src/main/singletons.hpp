#pragma once

namespace engine {
class Os;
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
// GameState, SceneDirector and SaveSystem, added to `tree` (which must
// already carry its platform and game files). `iniciar_settings` runs the
// settings' start-up (localisation, the system language, the settings file),
// which the dedicated server and tests that leave files alone skip.
// `montar_pacote` lets the updater mount the installed content pack, which
// the dedicated server never does.
void criar(engine::SceneTree& tree, bool iniciar_settings, bool montar_pacote = false);

}  // namespace Singletons
