#pragma once

#include <string_view>

#include "engine/core/node.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// A screen layer: the canvas items below it ignore the world's view and are
// drawn in screen coordinates (moved by the layer's own offset and scale), in
// the order of `layer` (lower first; the world itself is layer 0 and is drawn
// before any layer of order 0 or more). Lighting and the world tint never
// reach a layer.
class CanvasLayer : public Node {
public:
    explicit CanvasLayer(std::string_view name = {}, int layer = 1);

    void set_layer(int layer) { _layer = layer; }
    int get_layer() const { return _layer; }

    void set_visible(bool visivel) { _visible = visivel; }
    bool is_visible() const { return _visible; }

    void set_offset(Vector2 offset) { _offset = offset; }
    Vector2 get_offset() const { return _offset; }
    void set_scale(Vector2 scale) { _scale = scale; }
    Vector2 get_scale() const { return _scale; }

    // Layer space to screen space.
    Transform2D get_transform() const { return Transform2D::make(_offset, 0.0, _scale); }

private:
    int _layer = 1;
    bool _visible = true;
    Vector2 _offset;
    Vector2 _scale{1.0, 1.0};
};

}  // namespace engine
