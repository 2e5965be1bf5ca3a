/*
 * Hands the name to the node base; the light's defaults come from its member initialisers.
 */
#include "engine/render/point_light2d.hpp"

namespace engine {

PointLight2D::PointLight2D(std::string_view name) : Node2D(name) {}

}  // namespace engine
