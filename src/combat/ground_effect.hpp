#pragma once

#include <memory>

#include "engine/render/node2d.hpp"

namespace engine {
class AnimatedSprite2D;
class AnimationSet;
}  // namespace engine

// A one-shot animation on the ground (a spell's area, a boss's impact): it
// plays the first animation of its frames once, at a fixed rate whatever
// the authored speed, and frees itself when it ends. Its frames are a copy,
// so turning looping off never touches the shared definition.
class GroundEffect final : public engine::Node2D {
public:
    static constexpr double RITMO = 24.0;  // frames per second
    static constexpr double FPS_MINIMO = 0.001;
    static constexpr int Z = 30;

    GroundEffect();

    // An effect in `mundo` at global point `onde`, scaled so a frame is
    // `lado_em_casas` cells wide; none without `mundo` or frames. Frames with
    // no animation free it at once.
    static GroundEffect* tocar(engine::Node* mundo, const std::shared_ptr<const engine::AnimationSet>& folha,
                               engine::Vector2 onde, double lado_em_casas = 1.0, double ritmo = RITMO);

    engine::AnimatedSprite2D* sprite() const { return _sprite; }

private:
    void _tocar(const engine::AnimationSet& folha, double lado_em_casas, double ritmo);

    engine::AnimatedSprite2D* _sprite = nullptr;
};
