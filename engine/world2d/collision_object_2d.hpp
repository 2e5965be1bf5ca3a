#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/render/node2d.hpp"
#include "engine/world2d/collision_shape_2d.hpp"

namespace engine {

// A body or area on physics layers: `collision_layer` says which layers it is
// on, `collision_mask` which layers it watches. Its shapes are its direct
// CollisionShape2D children that are not disabled.
class CollisionObject2D : public Node2D {
public:
    void set_collision_layer(uint32_t bits) { _collision_layer = bits; }
    uint32_t get_collision_layer() const { return _collision_layer; }
    void set_collision_mask(uint32_t bits) { _collision_mask = bits; }
    uint32_t get_collision_mask() const { return _collision_mask; }
    // Layer numbers count from 1, as bit (number − 1).
    void set_collision_layer_value(int number, bool ligado);
    void set_collision_mask_value(int number, bool ligado);

    std::vector<const CollisionShape2D*> get_shapes() const;
    // Whether any shape of this object overlaps any shape of `other`.
    bool overlaps(const CollisionObject2D& other) const;

protected:
    // `group` is the tree group through which the areas find this object.
    CollisionObject2D(std::string_view name, std::string_view group);

private:
    // Areas that watch this object hear it leave while it still exists.
    void _on_self_tree_exiting();

    uint32_t _collision_layer = 1;
    uint32_t _collision_mask = 1;
};

}  // namespace engine
