/*
 * Hands the name to Node; colour and visibility keep their defaults.
 */
#include "engine/render/canvas_modulate.hpp"

namespace engine {

CanvasModulate::CanvasModulate(std::string_view name) : Node(name) {}

}  // namespace engine
