/*
 * Composes a node's local transform with its parent's, and inverts the parent's to store world
 * values as local ones.
 */
#include "engine/render/node2d.hpp"

namespace engine {

Node2D::Node2D(std::string_view name) : CanvasItem(name) {}

Transform2D Node2D::_parent_global_transform() const {
    if (_top_level) {
        return {};
    }
    return CanvasItem::get_global_transform();
}

Transform2D Node2D::get_global_transform() const {
    return _parent_global_transform() * get_transform();
}

void Node2D::set_global_position(Vector2 p) {
    _position = _parent_global_transform().affine_inverse().xform(p);
}

void Node2D::set_global_transform(const Transform2D& t) {
    const Transform2D local = _parent_global_transform().affine_inverse() * t;
    // Only origin, rotation and scale are stored, so a shear in the local matrix is dropped.
    _position = local.origin;
    _rotation = local.rotation();
    _scale = local.scale();
}

}  // namespace engine
