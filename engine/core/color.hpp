/*
 * Holds a colour as four floats, opaque white by default, with sums and blends that do not clamp.
 */
#pragma once

#include <cstdint>

namespace engine {

// A colour with components in [0, 1] normally; above 1 means over-bright.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    // Alpha is added too: two opaque colours give 2.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }

    // `t` outside 0..1 extrapolates: from 0 to 1 at 1.5 gives 1.5.
    constexpr Color lerp(Color to, double t) const {
        const float k = static_cast<float>(t);
        return {r + (to.r - r) * k, g + (to.g - g) * k, b + (to.b - b) * k, a + (to.a - a) * k};
    }
    static constexpr Color rgba8(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
};

}  // namespace engine
