/*
 * Moves a ball in a straight line to a fixed point, one physics step at a time. `lancar` builds
 * and places it; each step then ages it, works out the next point, tests that stretch for walls
 * and either moves, ends silently or arrives.
 */
#include "src/combat/ground_projectile.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/sprite2d.hpp"
#include "src/core/grid.hpp"

GroundProjectile::GroundProjectile(engine::Vector2 destino, double velocidade)
    : engine::Node2D("GroundProjectile"),
      _destino(destino),
      // Also catches not-a-number: a ball always gets somewhere.
      _velocidade(velocidade >= VELOCIDADE_MINIMA ? velocidade : VELOCIDADE_MINIMA) {
    set_z_index(Z);
}

GroundProjectile* GroundProjectile::lancar(engine::Node* mundo, const std::string& textura, engine::Vector2 origem,
                                           engine::Vector2 destino, double velocidade, double escala) {
    if (!mundo) {
        return nullptr;
    }
    auto* bola = mundo->add_child(std::make_unique<GroundProjectile>(destino, velocidade));
    bola->set_global_position(origem);
    if (!textura.empty()) {
        auto* s = bola->add_child(std::make_unique<engine::Sprite2D>("Sprite"));
        s->set_texture(textura);
        s->set_scale({escala, escala});
        bola->_sprite = s;
    }
    return bola;
}

void GroundProjectile::_physics_process(double delta) {
    if (is_queued_for_deletion()) {
        return;
    }
    // Age is tested before movement, so a ball that runs out of time in the step that would reach
    // `_destino` still ends without `chegou`.
    _passado += delta;
    if (_passado >= VIDA_MAXIMA) {
        queue_free();
        return;
    }
    const engine::Vector2 aqui = get_global_position();
    const engine::Vector2 falta = _destino - aqui;
    const double passo = _velocidade * delta;
    // Clamped so a fast ball cannot overshoot: at speed 420 and a delta of 0.1 the step is 42, so
    // a ball 30 away lands exactly on `_destino`.
    const engine::Vector2 proximo = falta.length() <= passo ? _destino : aqui + falta.normalized() * passo;
    // A ball outside any map is never blocked.
    if (!Grid::linha_livre(Grid::mapa_ancestral(this), Grid::celula_de(aqui), Grid::celula_de(proximo))) {
        queue_free();
        return;
    }
    if (falta.length() <= passo) {
        set_global_position(_destino);
        // Queued before the emit, so listeners already see the ball as ending.
        queue_free();
        chegou.emit();
        return;
    }
    set_global_position(proximo);
    if (_sprite) {
        _sprite->set_rotation(std::atan2(falta.y, falta.x));
    }
}
