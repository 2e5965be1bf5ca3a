#pragma once

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/vector2.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/window.hpp"

namespace engine::testing {

// A hidden window on the software renderer under the dummy video driver, so
// pictures render the same on every machine with no display.
inline std::unique_ptr<Window> janela_de_teste(Vector2i tamanho, const GameFs& fs, std::string* erro) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Window::Settings ajustes;
    ajustes.size = tamanho;
    ajustes.software = true;
    ajustes.hidden = true;
    ajustes.vsync = false;
    return Window::create(ajustes, fs, erro);
}

}  // namespace engine::testing
