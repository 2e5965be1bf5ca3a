#pragma once

#include <cstdint>
#include <string>

#include "engine/ui/control.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/ui_kit.hpp"

// Repainting that touches a widget only when what it shows changes. Every
// change of a picture or a box look lays its window out again, so windows
// that repaint all their slots on each signal ask through these instead.
namespace Pintura {

// The look a slot box was last given, as a meta of the box.
inline constexpr const char* ASPECTO = "aspecto";

inline void textura(engine::TextureRect& icone, const std::string& caminho) {
    if (icone.get_texture() != caminho) {
        icone.set_texture(caminho);
    }
}

// `UiKit::mark_slot`, when the box's contents call for another look than
// the one it was last given (the hover look comes and goes by itself).
inline void aspecto(engine::Control& caixa, bool cheio, bool equipado = false) {
    const int64_t qual = (cheio ? 1 : 0) + (equipado ? 2 : 0);
    if (caixa.get_meta(ASPECTO, int64_t{-1}) == qual) {
        return;
    }
    caixa.set_meta(ASPECTO, qual);
    UiKit::mark_slot(caixa, cheio, equipado);
}

}  // namespace Pintura
