/*
 * Draws a shot as a few rectangles around the origin, asking for a redraw when the animation phase
 * changes and not on every frame. `_process` turns elapsed time into a phase and stores it;
 * `_draw` then picks the picture for the style, and the moving styles read the phase for their
 * shape.
 */
#include "src/combat/ranged_visual.hpp"

#include <cmath>

namespace {

using engine::Color;

constexpr Color BRANCO_QUENTE = Color::rgba8(236, 255, 250);
constexpr Color TEAL_CLARO = Color::rgba8(120, 232, 214);
constexpr Color TEAL = Color::rgba8(40, 178, 164);
constexpr Color TEAL_ESCURO = Color::rgba8(16, 92, 88, 200);
constexpr Color VIOLETA_ESCURO = Color::rgba8(74, 28, 110);
constexpr Color VIOLETA = Color::rgba8(160, 92, 220);
constexpr Color VIOLETA_PALIDO = Color::rgba8(236, 214, 255);
constexpr Color AREIA = Color::rgba8(206, 170, 102);
constexpr Color AREIA_CLARA = Color::rgba8(246, 226, 176);
constexpr Color MADEIRA = Color::rgba8(138, 98, 54);
constexpr Color CINZA = Color::rgba8(150, 154, 164);
constexpr Color PENA = Color::rgba8(232, 230, 220);

}  // namespace

RangedVisual::RangedVisual(Style style, std::string_view name) : engine::Node2D(name), _style(style) {}

void RangedVisual::_process(double delta) {
    if (_style == Style::ARROW) {
        // A still picture: drawn once, then nothing to do each frame.
        if (_fase < 0) {
            _fase = 0;
            queue_redraw();
        }
        set_process(false);
        return;
    }
    _passado += delta;
    // At 0.30 s, 3.6 floors to phase 3; at 0.35 s, 4.2 floors to 4 and wraps to phase 0.
    const int fase = static_cast<int>(std::fmod(std::floor(_passado * FASES_POR_SEGUNDO), FASES));
    // The starting -1 matches no phase, so the first frame always asks for a drawing.
    if (fase != _fase) {
        _fase = fase;
        queue_redraw();
    }
}

void RangedVisual::_retangulo(int x, int y, int w, int h, Color cor) {
    draw_rect({{static_cast<double>(x), static_cast<double>(y)}, {static_cast<double>(w), static_cast<double>(h)}},
              cor);
}

void RangedVisual::_draw() {
    switch (_style) {
        case Style::SPIRIT:
            _spirit();
            break;
        case Style::HEX:
            _hex();
            break;
        case Style::SAND:
            _sand();
            break;
        case Style::ARROW:
            _arrow();
            break;
    }
}

void RangedVisual::_spirit() {
    // The tail jumps back on odd phases, so it flickers.
    const int recuo = (_fase % 2 == 1) ? 2 : 0;
    // The tail ends at x = -4, or -6 on odd phases, while the body starts at -5. Later rectangles
    // cover earlier ones, so the brightest comes last.
    _retangulo(-18 - recuo, -1, 14, 2, TEAL_ESCURO);
    _retangulo(-5, -4, 10, 8, TEAL);
    _retangulo(-3, -3, 7, 6, TEAL_CLARO);
    _retangulo(-1, -1, 4, 2, BRANCO_QUENTE);
}

void RangedVisual::_hex() {
    // The satellites pulse between 5 and 7 px out.
    const int d = (_fase % 2 == 0) ? 5 : 7;
    _retangulo(-12, -1, 7, 2, VIOLETA_ESCURO);
    _retangulo(-3, -3, 6, 6, VIOLETA_ESCURO);
    _retangulo(-1, -1, 2, 2, VIOLETA_PALIDO);
    // The -1 centres each 2 px square on its distance: with `d` = 5 the upper one spans y -6 to -4
    // and the lower one 4 to 6.
    _retangulo(-1, -d - 1, 2, 2, VIOLETA);
    _retangulo(-1, d - 1, 2, 2, VIOLETA);
    _retangulo(-d - 1, -1, 2, 2, VIOLETA);
    _retangulo(d - 1, -1, 2, 2, VIOLETA);
}

void RangedVisual::_sand() {
    static constexpr int ALTURAS[3] = {-4, 0, 4};
    for (int i = 0; i < 6; ++i) {
        // Each grain is one step ahead of the one behind it.
        const int y = ALTURAS[(_fase + i) % 3];
        const int x = -16 + 4 * i;
        _retangulo(x, y - 1, 3, 3, AREIA);
        _retangulo(x, y - 1, 1, 1, AREIA_CLARA);
    }
}

void RangedVisual::_arrow() {
    // Shaft, head and tip meet at x = 9 and 11, and the tail strips lie one clear pixel off the
    // shaft.
    _retangulo(-13, 0, 22, 1, MADEIRA);
    _retangulo(9, -1, 2, 3, CINZA);
    _retangulo(11, 0, 2, 1, PENA);
    _retangulo(-13, -2, 4, 1, PENA);
    _retangulo(-13, 2, 4, 1, PENA);
}
