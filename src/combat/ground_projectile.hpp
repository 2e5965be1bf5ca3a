#pragma once

#include <string>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/render/node2d.hpp"

// The cast ball of a spell: it flies straight to a point and emits `chegou`
// there, exactly once, then frees itself. A wall on its way or the end of
// its life frees it silently, so whatever waits for the arrival never comes.
// It changes nothing in the world by itself.
class GroundProjectile final : public engine::Node2D {
public:
    static constexpr double VIDA_MAXIMA = 4.0;        // seconds
    static constexpr double VELOCIDADE_PADRAO = 420.0;
    static constexpr double VELOCIDADE_MINIMA = 1.0;
    static constexpr int Z = 60;

    GroundProjectile(engine::Vector2 destino, double velocidade);

    // A ball added to `mundo` at global point `origem`; none without `mundo`.
    // With a texture, a sprite child shows it at the uniform scale `escala`.
    static GroundProjectile* lancar(engine::Node* mundo, const std::string& textura, engine::Vector2 origem,
                                    engine::Vector2 destino, double velocidade = VELOCIDADE_PADRAO,
                                    double escala = 1.0);

    engine::Vector2 destino() const { return _destino; }
    double velocidade() const { return _velocidade; }

    engine::Signal<> chegou;

private:
    void _physics_process(double delta) override;

    engine::Vector2 _destino;
    double _velocidade;
    double _passado = 0.0;
    engine::Node2D* _sprite = nullptr;
};
