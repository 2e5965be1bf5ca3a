#pragma once

namespace engine {
class SceneRegistry;
}  // namespace engine

// Registers the Tiled classes of the world's map objects (the map root, gates,
// stairs, docks, non-player characters, monsters) with the scene registry, so
// map scenes can be loaded, with the monster and ground-item scenes; and puts
// a PvP death's drops on the ground as ground items.
void registrar_classes_do_mundo(engine::SceneRegistry& registro);
