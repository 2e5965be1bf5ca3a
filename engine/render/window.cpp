/*
 * Opens an SDL window with a renderer on it and builds the engine's `Renderer` over that. `create`
 * fills the object step by step and returns null at the first step that fails; the destructor
 * undoes the steps the members record, in reverse order. The remaining methods act on the handles
 * made there, so they count on a `Window` that came out of `create`.
 */
#include "engine/render/window.hpp"

#include <SDL.h>

#include "engine/core/log.hpp"

namespace engine {

namespace {

bool falhar(std::string* erro, const std::string& motivo) {
    if (erro) {
        *erro = motivo;
    }
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::create(const Settings& settings, const GameFs& fs, std::string* erro) {
    // Owned from the start, so an early return runs the destructor on whatever has been made so
    // far.
    std::unique_ptr<Window> w(new Window());
    if (settings.software) {
        // Straight into the window's pixels: no GL driver loaded behind a software renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        falhar(erro, std::string("cannot start video: ") + SDL_GetError());
        return nullptr;
    }
    // SDL counts subsystem starts, so the destructor must give back this one, and none if the
    // start failed.
    w->_video_started = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= settings.resizable ? Uint32{SDL_WINDOW_RESIZABLE} : 0u;
    flags |= settings.hidden ? Uint32{SDL_WINDOW_HIDDEN} : Uint32{SDL_WINDOW_SHOWN};
    w->_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.size.x, settings.size.y, flags);
    if (!w->_window) {
        falhar(erro, std::string("cannot open the window: ") + SDL_GetError());
        return nullptr;
    }
    const Uint32 vsync = settings.vsync ? Uint32{SDL_RENDERER_PRESENTVSYNC} : 0u;
    if (!settings.software) {
        w->_sdl_renderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
    }
    // Reached without a renderer both when software was asked for and when the accelerated one
    // could not be made.
    if (!w->_sdl_renderer) {
        w->_sdl_renderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        w->_software = true;
    }
    if (!w->_sdl_renderer) {
        falhar(erro, std::string("cannot make a renderer: ") + SDL_GetError());
        return nullptr;
    }
    // Zeroed first, so a failed query leaves a null name and logs "?".
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(w->_sdl_renderer, &info);
    Log::info(std::string("Render: using the \"") + (info.name ? info.name : "?") + "\" renderer");
    w->_renderer = std::make_unique<Renderer>(w->_sdl_renderer, fs);
    w->set_logical_size(settings.logical_size);
    return w;
}

Window::~Window() {
    _renderer.reset();  // its textures belong to the SDL renderer
    if (_sdl_renderer) {
        SDL_DestroyRenderer(_sdl_renderer);
    }
    if (_window) {
        SDL_DestroyWindow(_window);
    }
    if (_video_started) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
            SDL_Quit();  // the last one out frees SDL's own state
        }
    }
}

// In window coordinates, which on a high-DPI display can be fewer than the pixels drawn.
Vector2i Window::get_size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

void Window::set_size(Vector2i size) {
    if (size.x > 0 && size.y > 0) {
        SDL_SetWindowSize(_window, size.x, size.y);
    }
}

void Window::set_logical_size(Vector2i size) {
    if (size.x > 0 && size.y > 0) {
        SDL_RenderSetLogicalSize(_sdl_renderer, size.x, size.y);
    } else {
        // 0 × 0 turns SDL's logical scaling off. One side at zero or below is enough to come here,
        // as with 640 × 0.
        SDL_RenderSetLogicalSize(_sdl_renderer, 0, 0);
    }
}

// Asks the `Renderer` for its output size, since the size last set is not kept here.
Vector2i Window::get_logical_size() const {
    return _renderer->get_output_size();
}

void Window::set_title(const std::string& title) {
    SDL_SetWindowTitle(_window, title.c_str());
}

void Window::set_fullscreen(bool cheia) {
    // The desktop kind covers the screen without changing the display's mode; 0 goes back to a
    // window.
    SDL_SetWindowFullscreen(_window, cheia ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : 0u);
}

// False means SDL could not apply the setting to this renderer.
bool Window::set_vsync(bool ligado) {
    return SDL_RenderSetVSync(_sdl_renderer, ligado ? 1 : 0) == 0;
}

// SDL does not promise to keep the back buffer after this, so the next frame must be drawn whole.
void Window::present() {
    SDL_RenderPresent(_sdl_renderer);
}

}  // namespace engine
