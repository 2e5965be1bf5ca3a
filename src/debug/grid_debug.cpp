/*
 * Paints the grid for the player and map last given to usar(), held weakly so that either may be
 * destroyed between two updates. Cells are worked out in world coordinates and projected by the
 * camera's transform, since this control is laid out in screen space. Cells come first, then the
 * player's position, its route and the target line, so the later marks stay visible on top.
 */
#include "src/debug/grid_debug.hpp"

#include <cmath>
#include <vector>

#include "engine/world2d/camera_2d.hpp"
#include "src/core/const.hpp"
#include "src/core/grid.hpp"
#include "src/entities/components/combat_component.hpp"
#include "src/entities/components/movement_component.hpp"
#include "src/entities/components/player_input.hpp"
#include "src/entities/player/player.hpp"

GridDebug::GridDebug() : engine::Control("GridDebug") {
    set_mouse_filter(MouseFilter::IGNORE);
    // The control must fill its parent, because _draw takes get_size() as the far corner of the
    // visible area.
    set_anchors_and_offsets_preset(LayoutPreset::FULL_RECT);
}

void GridDebug::usar(Player* player_, engine::Node* mapa_) {
    _player = player_;
    _mapa = mapa_;
    // A redraw is requested here and not on each frame, so the marks follow the player only as
    // often as this is called.
    queue_redraw();
}

void GridDebug::_draw() {
    Player* player = _player.get();
    engine::Node* mapa = _mapa.get();
    if (!player || !mapa) {
        return;
    }
    const engine::Camera2D* camera = player->camera();
    const engine::Transform2D vista = camera ? camera->get_canvas_transform() : engine::Transform2D();
    const engine::Transform2D inversa = vista.affine_inverse();
    constexpr double T = Const::TILE_SIZE;
    // The horizontal scale serves for both sides, which presumes a camera with equal scales and no
    // rotation. At a scale of 2 a cell is drawn 2 × T wide.
    const double lado = T * std::abs(vista.x.x);
    const engine::Vector2 canto = inversa.xform(engine::Vector2{0.0, 0.0});
    const engine::Vector2 fim = inversa.xform(get_size());
    // floor and not a bare cast: half a cell left of the origin is cell -1, while a cast would
    // give 0. The extra cell on each side covers those cut by the screen's edge.
    const auto x0 = static_cast<int>(std::floor(canto.x / T)) - 1;
    const auto y0 = static_cast<int>(std::floor(canto.y / T)) - 1;
    const auto x1 = static_cast<int>(std::floor(fim.x / T)) + 1;
    const auto y1 = static_cast<int>(std::floor(fim.y / T)) + 1;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Grid::Celula c{x, y};
            const engine::Rect2 quadrado{vista.xform(engine::Vector2{x * T, y * T}), {lado, lado}};
            if (Grid::bloqueada_por_tile(mapa, c) || Grid::bloqueada_por_objeto(mapa, c)) {
                draw_rect(quadrado, BLOQUEADA);
            }
            draw_rect(quadrado, CONTORNO, false, 1.0);
            if (Grid::ocupante(mapa, c)) {
                // Drawn 2 pixels inside the cell so that neighbouring occupied cells keep separate
                // frames.
                draw_rect(quadrado.grow(-2.0), OCUPADA, false, 2.0);
            }
        }
    }
    const auto centro = [&](Grid::Celula c) { return vista.xform(engine::Vector2{c.x * T + T / 2, c.y * T + T / 2}); };
    const MovementComponent* movimento = player->movement();
    const Grid::Celula minha = movimento ? movimento->celula() : player->current_tile();
    draw_circle(centro(minha), 4.0, POSICAO);
    if (const PlayerInput* entrada = player->input()) {
        std::vector<engine::Vector2> rota = {centro(minha)};
        for (const Grid::Celula c : entrada->caminho()) {
            rota.push_back(centro(c));
        }
        // The route starts with the player's own cell, so a single point means there is no path to
        // draw.
        if (rota.size() > 1) {
            draw_polyline(rota, ROTA, 2.0);
        }
    }
    const CombatComponent* combate = player->combat();
    if (const auto* alvo = combate ? dynamic_cast<const engine::Node2D*>(combate->target()) : nullptr) {
        draw_line(vista.xform(player->get_global_position()), vista.xform(alvo->get_global_position()), ALVO, 2.0);
    }
}
