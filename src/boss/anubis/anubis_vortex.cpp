/*
 * Runs a timed area of damage on the ground: `montar` loads the radius, timers, damage range and
 * drawing, then each physics step counts down the lifetime first and the hit timer second. When
 * the hit timer runs out, `_ferir` picks the players in reach and passes a rolled amount to
 * `Arbitro`, which has the last word on every hit. When the lifetime runs out, the end burst, the
 * signal, the final announcement and the freeing follow in that order, once.
 */
#include "src/boss/anubis/anubis_vortex.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/os/os.hpp"
#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/animation_set.hpp"
#include "src/combat/arbitro.hpp"
#include "src/combat/ground_effect.hpp"
#include "src/core/const.hpp"
#include "src/core/eventos_do_mundo.hpp"
#include "src/core/grid.hpp"

AnubisVortex::AnubisVortex(std::string_view name) : engine::Node2D(name) {
    set_z_index(Z);
    add_to_group(GRUPO);
}

// The hit timer starts at a full interval, so nobody is hurt at the moment of opening. Without
// `folha` the vortex still runs and hurts, only undrawn.
void AnubisVortex::montar(std::shared_ptr<const engine::AnimationSet> folha, double raio_em_casas, double duracao,
                          double intervalo, Dano dano, std::shared_ptr<const engine::AnimationSet> folha_do_fim) {
    _raio = raio_em_casas;
    _resta = duracao;
    _intervalo = intervalo;
    _tique = intervalo;
    _dano = dano;
    _fim = std::move(folha_do_fim);
    if (!folha) {
        return;
    }
    // Read before `folha` is moved into the sprite below, which leaves it null.
    const int largura = folha->get_frame_size().x;
    _sprite = add_child(std::make_unique<engine::AnimatedSprite2D>("Sprite"));
    _sprite->set_sprite_frames(std::move(folha));
    // The drawing covers the circle that hurts.
    if (largura > 0) {
        // The diameter in pixels over the frame's width: a radius of 2 cells on a frame 96 wide
        // gives 2 × 2 × 48 / 96 = 2.
        const double escala = 2.0 * _raio * TILE / largura;
        _sprite->set_scale({escala, escala});
    }
    _sprite->play("default");
}

engine::Variant AnubisVortex::estado() const {
    const engine::Vector2 centro = get_global_position();
    return {{"x", centro.x}, {"y", centro.y}, {"raio", _raio}, {"resta", _resta}};
}

void AnubisVortex::anunciar() {
    const Grid::Celula c = Grid::celula_de(get_global_position());
    EventosDoMundo::emitir(*this,
                           engine::Variant{{"tipo", EventosDoMundo::VORTICE},
                                           {"centro", engine::make_cell(c.x, c.y)},
                                           {"raio", _raio},
                                           {"duracao", _fechado ? 0.0 : std::max(0.0, _resta)}});
}

void AnubisVortex::_physics_process(double delta) {
    if (_fechado) {
        return;
    }
    _resta -= delta;
    // Tested before the hit timer, so the step that ends the lifetime never hurts.
    if (_resta <= 0.0) {
        // Set before `anunciar`, which reads it to send a duration of 0.
        _fechado = true;
        if (_fim && get_parent()) {
            // The burst is a child of the parent, not of this node, so it can play on after the
            // vortex is freed.
            GroundEffect::tocar(get_parent(), _fim, get_global_position(), _raio);
        }
        fechou.emit(this);
        anunciar();
        queue_free();
        return;
    }
    _tique -= delta;
    if (_tique > 0.0) {
        return;
    }
    // Time past zero is dropped rather than carried over, so a long step gives one hit at most. A
    // lifetime of 10 with an interval of 0.9 allows no more than 11 hits.
    _tique = _intervalo;
    _ferir();
}

void AnubisVortex::_ferir() {
    engine::SceneTree* tree = get_tree();
    engine::Node* fonte = get_parent();
    if (!tree || !fonte) {
        return;
    }
    engine::Node* mapa = Grid::mapa_de(this);
    const double alcance = _raio * TILE;
    const engine::Vector2 centro = get_global_position();
    for (engine::Node* membro : tree->get_nodes_in_group(Const::GROUP_PLAYER)) {
        auto* jogador = dynamic_cast<engine::Node2D*>(membro);
        // A player exactly on the edge of the circle is still hit. The maps are compared because
        // positions alone do not tell two maps apart.
        if (!jogador || !Arbitro::pode_ferir(jogador) || Grid::mapa_de(jogador) != mapa ||
            jogador->get_global_position().distance_to(centro) > alcance) {
            continue;
        }
        // The amount is rolled anew for each player.
        Arbitro::aplicar(fonte, jogador, tree->os().rng().randi_range(_dano.minimo, _dano.maximo), "vortice");
    }
}
