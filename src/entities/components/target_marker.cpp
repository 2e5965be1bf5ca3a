/*
 * Keeps a top-level node on a followed target and makes it pulse: each processed frame copies the
 * target's visual position, advances a phase and asks for a redraw, and the draw turns the phase
 * into opacity. A null or expired target hides the node.
 */
#include "src/entities/components/target_marker.hpp"

#include <cmath>
#include <numbers>

#include "src/core/const.hpp"
#include "src/core/grid.hpp"

TargetMarker::TargetMarker(std::string_view name) : engine::Node2D(name) {
    set_top_level(true);
    set_z_index(ORDEM);
    set_z_as_relative(false);
    hide();
}

void TargetMarker::seguir(engine::Node* alvo) {
    _alvo = alvo;
    _fase = 0.0;
    set_visible(alvo != nullptr);
    if (alvo) {
        set_global_position(Grid::posicao_visual_de(alvo));
        queue_redraw();
    }
}

double TargetMarker::brilho() const {
    // Swings between 0 and 1 over one PULSO: phase 0 gives 0.5, a quarter of it (0.275) gives 1
    // and three quarters (0.825) give 0.
    return 0.5 + 0.5 * std::sin(_fase / PULSO * 2.0 * std::numbers::pi);
}

void TargetMarker::_process(double delta) {
    engine::Node* alvo = _alvo.get();
    if (!alvo) {
        hide();
        _alvo.reset();
        return;
    }
    set_global_position(Grid::posicao_visual_de(alvo));
    _fase = std::fmod(_fase + delta, PULSO);
    queue_redraw();
}

void TargetMarker::_draw() {
    constexpr double LADO = Const::TILE_SIZE;
    const auto g = static_cast<float>(brilho());
    const engine::Rect2 quadrado{{-LADO / 2.0, -LADO / 2.0}, {LADO, LADO}};
    draw_rect(quadrado, {COR.r, COR.g, COR.b, static_cast<float>(MIOLO) * (0.6f + 0.4f * g)});
    draw_rect(quadrado, {COR.r, COR.g, COR.b, 0.55f + 0.45f * g}, false, BORDA);
}
