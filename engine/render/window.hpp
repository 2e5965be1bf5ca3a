#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/vector2.hpp"
#include "engine/render/renderer.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class GameFs;

// The client's window and its SDL renderer: accelerated when available,
// the software renderer otherwise (or when asked, as headless tests do with
// the offscreen video driver). A logical resolution, when set, is scaled to
// the window keeping its aspect, so the game draws in logical pixels
// whatever the window's size. Only a client makes one.
class Window final {
public:
    struct Settings {
        std::string title = "Quorim";
        Vector2i size{1280, 720};
        Vector2i logical_size;  // zero: draw in window pixels
        bool vsync = true;
        bool resizable = true;
        bool software = false;  // force the software renderer
        bool hidden = false;
    };

    // Nothing, with the reason, when the video system or the renderer cannot start.
    static std::unique_ptr<Window> create(const Settings& settings, const GameFs& fs, std::string* erro = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl_window() const { return _window; }
    Renderer& renderer() { return *_renderer; }
    bool is_software() const { return _software; }

    Vector2i get_size() const;
    // The windowed size; ignored unless both sides are positive.
    void set_size(Vector2i size);
    void set_logical_size(Vector2i size);
    Vector2i get_logical_size() const;
    void set_title(const std::string& title);
    void set_fullscreen(bool cheia);
    bool set_vsync(bool ligado);

    void present();

private:
    Window() = default;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _sdl_renderer = nullptr;
    std::unique_ptr<Renderer> _renderer;
    bool _software = false;
    bool _video_started = false;
};

}  // namespace engine
