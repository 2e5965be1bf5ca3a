#pragma once

#include <string_view>

#include "engine/core/vector2.hpp"

// The four facings of a body. Their numbers travel in the frame as "rumo".
struct Direction final {
    Direction() = delete;

    enum Facing : int { DOWN = 0, UP = 1, LEFT = 2, RIGHT = 3 };

    // A vector of (nearly) zero length keeps `fallback`. Vertical wins a tie,
    // so a diagonal faces up or down.
    static Facing from_vector(engine::Vector2 v, Facing fallback = DOWN);
    // "up", "side" (left is the side animation mirrored) or "down".
    static std::string_view animation_suffix(Facing facing);
};
