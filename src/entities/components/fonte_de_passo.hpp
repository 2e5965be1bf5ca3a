#pragma once

#include "engine/core/vector2.hpp"

// An on-screen control that points at a neighbour cell (the HUD's joystick):
// one of the eight neighbour steps, or (0, 0) while released. The player's
// input reads it only while the control is visible.
class FonteDePasso {
public:
    virtual ~FonteDePasso() = default;
    virtual engine::Vector2i passo() const = 0;
};
