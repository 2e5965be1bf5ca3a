/*
 * Holds the layer and mask bits of a physics object and tests its shapes against those of another.
 * Shapes are gathered from the children on each call, so adding, removing or disabling one counts
 * at once. When the object leaves the tree, its own exit signal makes the areas in the tree forget
 * it.
 */
#include "engine/world2d/collision_object_2d.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/world2d/area_2d.hpp"

namespace engine {

namespace {

// Numbers outside 1 to 32 leave the bits as they are, since shifting by a negative count or by 32
// is undefined. Number 3 stands for the bit of value 4.
uint32_t with_bit(uint32_t bits, int number, bool ligado) {
    if (number < 1 || number > 32) {
        return bits;
    }
    const uint32_t bit = 1u << (number - 1);
    return ligado ? (bits | bit) : (bits & ~bit);
}

}  // namespace

CollisionObject2D::CollisionObject2D(std::string_view name, std::string_view group) : Node2D(name) {
    add_to_group(group);
    tree_exiting.connect([this] { _on_self_tree_exiting(); }, this);
}

void CollisionObject2D::set_collision_layer_value(int number, bool ligado) {
    _collision_layer = with_bit(_collision_layer, number, ligado);
}

void CollisionObject2D::set_collision_mask_value(int number, bool ligado) {
    _collision_mask = with_bit(_collision_mask, number, ligado);
}

std::vector<const CollisionShape2D*> CollisionObject2D::get_shapes() const {
    std::vector<const CollisionShape2D*> formas;
    for (int i = 0; i < get_child_count(); ++i) {
        const auto* f = dynamic_cast<const CollisionShape2D*>(get_child(i));
        if (f && !f->is_disabled()) {
            formas.push_back(f);
        }
    }
    return formas;
}

// Compares geometry only; layers and masks are left to the caller. An object without enabled
// shapes overlaps nothing.
bool CollisionObject2D::overlaps(const CollisionObject2D& other) const {
    const auto minhas = get_shapes();
    if (minhas.empty()) {
        return false;
    }
    for (const CollisionShape2D* b : other.get_shapes()) {
        for (const CollisionShape2D* a : minhas) {
            if (a->overlaps(*b)) {
                return true;
            }
        }
    }
    return false;
}

void CollisionObject2D::_on_self_tree_exiting() {
    SceneTree* tree = get_tree();
    if (!tree) {
        return;
    }
    for (Node* n : tree->get_nodes_in_group(Area2D::GROUP)) {
        // The leaving object may be an area itself and is skipped.
        if (auto* area = dynamic_cast<Area2D*>(n); area && area != this) {
            area->_forget(*this);
        }
    }
}

}  // namespace engine
