/*
 * Wires a `Gui` to SDL through callbacks and signal connections, setting the starting state by
 * hand where a signal would report only later changes. The cursors are shared with the connection
 * that shows them, so they last as long as its callback does.
 */
#include "engine/ui/sdl_gui.hpp"

#include <SDL.h>

#include <array>
#include <memory>
#include <string>

#include "engine/input/sdl_input.hpp"
#include "engine/render/client_loop.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/font_text_measure.hpp"
#include "engine/ui/gui.hpp"

namespace engine {

namespace {

// One slot for each shape handled in `sistema`; the shape's value is the index, so a new shape
// needs both changed.
constexpr std::size_t CURSOR_KINDS = 7;

SDL_SystemCursor sistema(Control::CursorShape s) {
    switch (s) {
    case Control::CursorShape::IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case Control::CursorShape::POINTING_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case Control::CursorShape::MOVE: return SDL_SYSTEM_CURSOR_SIZEALL;
    case Control::CursorShape::CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case Control::CursorShape::FORBIDDEN: return SDL_SYSTEM_CURSOR_NO;
    case Control::CursorShape::DRAG: return SDL_SYSTEM_CURSOR_HAND;
    case Control::CursorShape::ARROW: break;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

// The system cursors, made when first shown and freed with the connection.
struct Cursores {
    std::array<SDL_Cursor*, CURSOR_KINDS> feitos{};

    ~Cursores() {
        for (SDL_Cursor* c : feitos) {
            if (c) {
                SDL_FreeCursor(c);
            }
        }
    }
    void mostrar(Control::CursorShape s) {
        const auto i = static_cast<std::size_t>(s);
        // A shape beyond the table is ignored, leaving the current cursor.
        if (i >= feitos.size()) {
            return;
        }
        if (!feitos[i]) {
            feitos[i] = SDL_CreateSystemCursor(sistema(s));
        }
        // If SDL could not make the cursor, the slot stays null and the next request tries again.
        if (feitos[i]) {
            SDL_SetCursor(feitos[i]);
        }
    }
};

Vector2 tamanho_de(const Renderer& r) {
    const Vector2i t = r.get_output_size();
    return {static_cast<double>(t.x), static_cast<double>(t.y)};
}

}  // namespace

void attach_sdl_platform(Gui& gui, Renderer& renderer, ClientLoop* loop) {
    gui.set_text_measure(std::make_shared<FontTextMeasure>(renderer.fonts()));
    gui.clipboard_get = [] {
        std::string texto;
        if (char* c = SDL_GetClipboardText()) {
            texto = c;
            // SDL hands over an allocated copy, which must go back through `SDL_free` once the
            // string has its own.
            SDL_free(c);
        }
        return texto;
    };
    gui.clipboard_set = [](const std::string& texto) { SDL_SetClipboardText(texto.c_str()); };
    gui.text_input_changed.connect([](bool ligado) { set_text_input(ligado); }, &gui);
    // A field may already have the focus before the connection is made.
    set_text_input(gui.is_text_field_focused());
    auto cursores = std::make_shared<Cursores>();
    gui.cursor_shape_changed.connect([cursores](Control::CursorShape s) { cursores->mostrar(s); }, &gui);
    if (loop) {
        gui.set_viewport_size(tamanho_de(renderer));
        // The size is read from the renderer's output, as at the start, and not from the signal's
        // argument.
        loop->resized.connect([&gui, &renderer](Vector2i) { gui.set_viewport_size(tamanho_de(renderer)); }, &gui);
    }
}

}  // namespace engine
