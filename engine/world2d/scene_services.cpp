#include "engine/world2d/scene_services.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/world2d/scene_registry.hpp"

namespace engine {

namespace {

// The game data folder of the platform, when it names one; a platform
// without one (a fake) gets an empty file system.
std::shared_ptr<GameFs> game_fs_over(Os& os) {
    auto fs = std::make_shared<GameFs>();
    const std::filesystem::path pasta = os.game_data_dir();
    std::string erro;
    if (!pasta.empty() && !fs->add_base(pasta, &erro)) {
        Log::error("SceneTree: no game data folder: " + erro);
    }
    return fs;
}

std::shared_ptr<SceneRegistry> registry_over(GameFs& fs) {
    return std::make_shared<SceneRegistry>(fs);
}

}  // namespace

SceneServices fake_scene_services() {
    SceneServices s;
    s.make_os = [] { return std::make_shared<FakeOs>(); };
    s.make_game_fs = game_fs_over;
    s.make_scene_registry = registry_over;
    return s;
}

SceneServices scene_services_for(Os& os) {
    SceneServices s;
    s.os = &os;
    s.make_game_fs = game_fs_over;
    s.make_scene_registry = registry_over;
    return s;
}

}  // namespace engine
