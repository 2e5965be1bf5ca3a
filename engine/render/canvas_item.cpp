#include "engine/render/canvas_item.hpp"

namespace engine {

namespace {

Color multiplicar(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

CanvasItem::CanvasItem(std::string_view name) : Node(name) {}

void CanvasItem::set_visible(bool visivel) {
    if (_visible == visivel) {
        return;
    }
    _visible = visivel;
    _propagate_visibility_changed();
}

void CanvasItem::_propagate_visibility_changed() {
    visibility_changed.emit();
    queue_redraw();
    // Children whose own switch is on see their visibility in the tree change too.
    for (Node* filho : get_children()) {
        if (auto* item = dynamic_cast<CanvasItem*>(filho); item && item->_visible) {
            item->_propagate_visibility_changed();
        }
    }
}

bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->get_parent()) {
        if (const auto* item = dynamic_cast<const CanvasItem*>(n); item && !item->_visible) {
            return false;
        }
    }
    return is_inside_tree();
}

Color CanvasItem::get_global_modulate() const {
    Color c = _modulate;
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        if (const auto* item = dynamic_cast<const CanvasItem*>(n)) {
            c = multiplicar(c, item->_modulate);
        }
    }
    return c;
}

int CanvasItem::get_effective_z_index() const {
    int z = _z_index;
    if (!_z_relative) {
        return z;
    }
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        if (const auto* item = dynamic_cast<const CanvasItem*>(n)) {
            z += item->_z_index;
            if (!item->_z_relative) {
                break;
            }
        }
    }
    return z;
}

}  // namespace engine
