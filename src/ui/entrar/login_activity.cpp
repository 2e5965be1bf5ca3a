/*
 * Turns an arc by advancing its start angle; `_process` copies `busy` into the visibility each
 * frame, and the angle is kept between busy spells.
 */
#include "src/ui/entrar/login_activity.hpp"

#include <numbers>

LoginActivity::LoginActivity(std::string_view name) : engine::Control(name) {
    set_mouse_filter(MouseFilter::IGNORE);
    set_process(true);
    set_visible(false);
}

void LoginActivity::_process(double delta) {
    set_visible(busy);
    if (!busy) {
        return;
    }
    _angulo += VELOCIDADE * delta;
    queue_redraw();
}

void LoginActivity::_draw() {
    const engine::Vector2 meio = get_size() * 0.5;
    draw_arc(meio, RAIO, _angulo, _angulo + VOLTA * 2.0 * std::numbers::pi, PONTOS, cor, LARGURA);
}
