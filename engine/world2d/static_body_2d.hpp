#pragma once

#include <string_view>

#include "engine/world2d/physics_body_2d.hpp"

namespace engine {

// A body that stays where it was placed (characters of the map, doors).
class StaticBody2D : public PhysicsBody2D {
public:
    explicit StaticBody2D(std::string_view name = "StaticBody2D") : PhysicsBody2D(name) {}
};

}  // namespace engine
