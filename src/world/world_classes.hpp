#pragma once

namespace engine {
class SceneRegistry;
}  // namespace engine

// Registers the Tiled classes of the world's map objects (the map root, gates,
// stairs, docks, non-player characters) with the scene registry, so map scenes can be loaded.
void registrar_classes_do_mundo(engine::SceneRegistry& registro);
