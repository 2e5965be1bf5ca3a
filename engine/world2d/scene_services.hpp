#pragma once

#include "engine/core/scene_services.hpp"

namespace engine {

// The services of a running program over its real platform: the game file
// system over `os`'s game data folder and a registry over it. `os` must
// outlive every tree built with them.
SceneServices scene_services_for(Os& os);

}  // namespace engine
