/*
 * Passes the name to Node and stores the layer's order.
 */
#include "engine/render/canvas_layer.hpp"

namespace engine {

CanvasLayer::CanvasLayer(std::string_view name, int layer) : Node(name), _layer(layer) {}

}  // namespace engine
