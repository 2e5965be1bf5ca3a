#pragma once

#include <string_view>

#include "engine/world2d/physics_body_2d.hpp"

namespace engine {

// A body that moves (players, monsters); its owner sets its position.
class CharacterBody2D : public PhysicsBody2D {
public:
    explicit CharacterBody2D(std::string_view name = "CharacterBody2D") : PhysicsBody2D(name) {}
};

}  // namespace engine
