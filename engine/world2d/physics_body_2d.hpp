#pragma once

#include <string_view>

#include "engine/world2d/collision_object_2d.hpp"

namespace engine {

// A body that areas can detect. Movement is cell by cell and set by its owner,
// so no body here has dynamics of its own.
class PhysicsBody2D : public CollisionObject2D {
public:
    // The tree group that lists every body, in tree order.
    static constexpr std::string_view GROUP = "_physics_bodies";

protected:
    explicit PhysicsBody2D(std::string_view name) : CollisionObject2D(name, GROUP) {}
};

}  // namespace engine
