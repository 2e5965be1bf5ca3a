/*
 * Turns the label's stored text and style into one aligned string command at the node's own
 * origin, or none when empty.
 */
#include "engine/render/label2d.hpp"

namespace engine {

Label2D::Label2D(std::string_view name) : Node2D(name) {}

void Label2D::_draw() {
    if (_text.empty()) {
        return;
    }
    const double alinhamento = _align == Align::CENTER ? 0.5 : _align == Align::RIGHT ? 1.0 : 0.0;
    draw_string_aligned({}, _text, _font_size, _color, alinhamento, _outline_size, _outline_color);
}

}  // namespace engine
