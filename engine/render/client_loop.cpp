#include "engine/render/client_loop.hpp"

#include <SDL.h>

#include "engine/core/main_loop.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_router.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/render/window.hpp"

namespace engine {

ClientLoop::ClientLoop(Window& window, Input& input, InputRouter& router)
    : _window(window), _input(input), _router(router) {}

void ClientLoop::poll_events(SceneTree& tree) {
    _input.begin_frame(tree.get_frame_count());
    SDL_Event ev;
    while (SDL_PollEvent(&ev) != 0) {
        if (ev.type == SDL_QUIT) {
            tree.quit(0);
            continue;
        }
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            resized.emit(Vector2i{ev.window.data1, ev.window.data2});
        }
        for (const InputEvent& e : events_from_sdl(ev, _window.get_size())) {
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
