/*
 * Stores the fill colour, opaque white unless one is given.
 */
#include "engine/ui/color_rect.hpp"

namespace engine {

ColorRect::ColorRect(std::string_view name, Color color) : Control(name), _color(color) {}

}  // namespace engine
