#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/node2d.hpp"

namespace engine {
class AnimatedSprite2D;
class AnimationSet;
}  // namespace engine

// A swirl on the ground left by the boss: for its lifetime it hurts, once per
// interval, every player of its map standing within its radius. Its source of
// damage is the map node, so no hit of it is ever refused as player against
// player. It outlives the boss that made it and frees itself at the end,
// after playing its end burst. Its state (centre, radius, time left) is read
// through `estado`, and `fechou` fires once when it ends, for whoever shows
// it elsewhere.
class AnubisVortex final : public engine::Node2D {
public:
    static constexpr const char* GRUPO = "anubis_vortex";
    static constexpr double TILE = 48.0;
    static constexpr int Z = 5;  // under the bodies

    struct Dano {
        int64_t minimo = 0;
        int64_t maximo = 0;
    };

    explicit AnubisVortex(std::string_view name = "AnubisVortex");

    // Sets the vortex up before it is added to the map.
    void montar(std::shared_ptr<const engine::AnimationSet> folha, double raio_em_casas, double duracao,
                double intervalo, Dano dano, std::shared_ptr<const engine::AnimationSet> folha_do_fim = nullptr);

    double raio_em_casas() const { return _raio; }
    double resta() const { return _resta; }
    double proximo_tique() const { return _tique; }
    engine::AnimatedSprite2D* sprite() const { return _sprite; }
    // {"x", "y"} (its centre in pixels), "raio" (cells), "resta" (seconds).
    engine::Variant estado() const;
    // Shows the vortex to the players near it on a server: where it is, how
    // wide, and how long it still lasts (0 once it ends).
    void anunciar();

    engine::Signal<AnubisVortex*> fechou;

private:
    void _physics_process(double delta) override;
    void _ferir();

    double _raio = 0.0;
    double _resta = 0.0;
    double _intervalo = 0.0;
    double _tique = 0.0;
    Dano _dano;
    std::shared_ptr<const engine::AnimationSet> _fim;
    engine::AnimatedSprite2D* _sprite = nullptr;
    bool _fechado = false;
};
