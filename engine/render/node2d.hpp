#pragma once

#include <string_view>

#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"
#include "engine/render/canvas_item.hpp"

namespace engine {

// A canvas item placed in the 2D world: position, rotation and scale relative
// to the nearest Node2D above it. A top-level node ignores its parents and is
// placed in world coordinates directly.
class Node2D : public CanvasItem {
public:
    explicit Node2D(std::string_view name = {});

    void set_position(Vector2 p) { _position = p; }
    Vector2 get_position() const { return _position; }
    void set_rotation(double radianos) { _rotation = radianos; }
    double get_rotation() const { return _rotation; }
    void set_scale(Vector2 s) { _scale = s; }
    Vector2 get_scale() const { return _scale; }
    void translate(Vector2 by) { _position += by; }

    void set_top_level(bool topo) { _top_level = topo; }
    bool is_top_level() const { return _top_level; }

    Transform2D get_transform() const { return Transform2D::make(_position, _rotation, _scale); }
    Transform2D get_global_transform() const override;
    Vector2 get_global_position() const { return get_global_transform().origin; }
    void set_global_position(Vector2 p);
    void set_global_transform(const Transform2D& t);

    Vector2 to_global(Vector2 local) const { return get_global_transform().xform(local); }
    Vector2 to_local(Vector2 global) const { return get_global_transform().affine_inverse().xform(global); }

private:
    // The transform of the Node2D this one is placed in, or the identity.
    Transform2D _parent_global_transform() const;

    Vector2 _position;
    double _rotation = 0.0;
    Vector2 _scale{1.0, 1.0};
    bool _top_level = false;
};

}  // namespace engine
