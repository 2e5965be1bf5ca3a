#include "engine/ui/sdl_gui.hpp"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/input/sdl_input.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/font_text_measure.hpp"
#include "engine/ui/gui.hpp"

namespace engine {

void attach_sdl_platform(Gui& gui, Renderer& renderer) {
    gui.set_text_measure(std::make_shared<FontTextMeasure>(renderer.fonts()));
    gui.clipboard_get = [] {
        std::string texto;
        if (char* c = SDL_GetClipboardText()) {
            texto = c;
            SDL_free(c);
        }
        return texto;
    };
    gui.clipboard_set = [](const std::string& texto) { SDL_SetClipboardText(texto.c_str()); };
    gui.text_input_changed.connect([](bool ligado) { set_text_input(ligado); }, &gui);
    set_text_input(gui.is_text_field_focused());
}

}  // namespace engine
