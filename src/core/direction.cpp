/*
 * Reduces a movement vector to one of four facings and names the animation for it.
 */
#include "src/core/direction.hpp"

#include <cmath>

namespace {

// Below this a movement vector carries no direction.
constexpr double ZERO_LENGTH = 1e-5;

}  // namespace

Direction::Facing Direction::from_vector(engine::Vector2 v, Facing fallback) {
    // Written as a negated >= so that a not-a-number length also takes the fallback.
    if (!(v.length() >= ZERO_LENGTH)) {
        return fallback;
    }
    if (std::abs(v.y) >= std::abs(v.x)) {
        return v.y > 0.0 ? DOWN : UP;
    }
    return v.x > 0.0 ? RIGHT : LEFT;
}

std::string_view Direction::animation_suffix(Facing facing) {
    switch (facing) {
        case UP:
            return "up";
        case LEFT:
        case RIGHT:
            return "side";
        default:
            return "down";
    }
}
