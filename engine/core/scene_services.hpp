#pragma once

#include <functional>
#include <memory>

namespace engine {

class GameFs;
class Os;
class SceneRegistry;

// What a tree hands its nodes: the platform, the one game file system and the
// scenes by path. Whoever builds the tree (the program's start-up, a test
// fixture) hands them in; a slot left empty is made on first use by its
// maker, from the services before it (the file system over the platform, the
// registry over the file system), and then lives as long as the tree. The
// tree knows these types by name only, so the lowest layer stays below them.
struct SceneServices {
    Os* os = nullptr;
    GameFs* game_fs = nullptr;
    SceneRegistry* scene_registry = nullptr;

    std::function<std::shared_ptr<Os>()> make_os;
    std::function<std::shared_ptr<GameFs>(Os&)> make_game_fs;
    std::function<std::shared_ptr<SceneRegistry>(GameFs&)> make_scene_registry;
};

// The services of a tree built without any: a fake platform (manual clock,
// scripted generator, no folders), an empty game file system unless the
// platform names a game data folder, and an empty registry; never a live
// system service. Defined beside the services it makes (engine/world2d), so
// only code that builds a bare tree links them.
SceneServices fake_scene_services();

}  // namespace engine
