/*
 * Runs the client's side of a frame: pending window events are drained first, then the tree is
 * drawn and the picture presented. Quit and controller plug events are consumed here; the rest are
 * converted to input events that update the input state and then go through the router. The main
 * loop receives both steps as one callback.
 */
#include "engine/render/client_loop.hpp"

#include <SDL.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/os/main_loop.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_router.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/render/window.hpp"

namespace engine {

ClientLoop::ClientLoop(Window& window, Input& input, InputRouter& router)
    : _window(window), _input(input), _router(router) {
    _controllers_started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_controllers_started) {
        Log::warning(std::string("Input: game controllers unavailable: ") + SDL_GetError());
    }
}

ClientLoop::~ClientLoop() {
    for (auto& [id, c] : _controllers) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    }
    // Controllers are closed first, while their subsystem is still up. SDL counts subsystem
    // starts, so only a successful start is paired with a quit.
    if (_controllers_started) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void ClientLoop::poll_events(SceneTree& tree) {
    _input.begin_frame(tree.get_frame_count());
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        if (ev.type == SDL_QUIT) {
            tree.quit(0);
            continue;
        }
        if (ev.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
                // On arrival `which` is a device index, on removal an instance id; storing the
                // handle under the instance id lets the removal branch find it.
                _controllers[static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)))] = c;
            }
            continue;
        }
        if (ev.type == SDL_CONTROLLERDEVICEREMOVED) {
            if (auto it = _controllers.find(ev.cdevice.which); it != _controllers.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                _controllers.erase(it);
            }
            continue;
        }
        // There is no `continue` here, so a resize also reaches the conversion below.
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resized.emit(Vector2i{ev.window.data1, ev.window.data2});
        }
        for (const InputEvent& e : events_from_sdl(ev, _window.get_size())) {
            // The state is updated before dispatch, so a handler that queries it already sees this
            // event.
            _input.parse_input_event(e);
            _router.dispatch(e);
        }
    }
}

void ClientLoop::draw(SceneTree& tree) {
    _window.renderer().draw_tree(tree);
    _window.present();
}

int ClientLoop::run(SceneTree& tree, int max_fps) {
    return run_main_loop(tree, max_fps, [&] {
        poll_events(tree);
        draw(tree);
    });
}

}  // namespace engine
