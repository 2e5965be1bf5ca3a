/*
 * Records what an item draws as a list of commands and works out what it inherits from its
 * ancestors. update_draw_commands rebuilds the list only when a redraw is queued, by running _draw
 * and then the draw signal. The draw calls go through _record, which stamps the current transform
 * on each command. Visibility, colour and z index are computed by walking up the parents at each
 * call, with nothing cached.
 */
#include "engine/render/canvas_item.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas_layer.hpp"

namespace engine {

namespace {

// Channel by channel, alpha included, so white with full alpha changes nothing.
Color multiplicar(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

CanvasItem::CanvasItem(std::string_view name) : Node(name) {}

void CanvasItem::set_visible(bool visivel) {
    // Setting the same value again emits no signal and queues no redraw.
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
        // A child switched off by itself was hidden before and still is, so its whole branch is
        // left out.
        if (auto* item = dynamic_cast<CanvasItem*>(filho); item && item->_visible) {
            item->_propagate_visibility_changed();
        }
    }
}

// One hidden canvas ancestor is enough to hide the item. Nodes of other types are passed over, and
// an item outside the tree is never visible.
bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->get_parent()) {
        if (const auto* item = dynamic_cast<const CanvasItem*>(n); item && !item->_visible) {
            return false;
        }
    }
    return is_inside_tree();
}

// An alpha of 0.5 under a parent with 0.5 gives 0.25. The walk goes on to the root.
Color CanvasItem::get_global_modulate() const {
    Color c = _modulate;
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        if (const auto* item = dynamic_cast<const CanvasItem*>(n)) {
            c = multiplicar(c, item->_modulate);
        }
    }
    return c;
}

Transform2D CanvasItem::get_global_transform() const {
    for (const Node* n = get_parent(); n; n = n->get_parent()) {
        if (const auto* item = dynamic_cast<const CanvasItem*>(n)) {
            // The nearest canvas ancestor already accounts for the ones above it, so the walk ends
            // here.
            return item->get_global_transform();
        }
        if (n->is<CanvasLayer>()) {
            break;  // a layer starts a canvas of its own
        }
    }
    return {};
}

// An item at 2 under a parent at 3 gets 5. If that parent is not relative, its own value is still
// added but nothing above it counts.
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

void CanvasItem::update_draw_commands() {
    if (!_redraw_queued) {
        return;
    }
    // Cleared before drawing, so a flag set again during _draw or by a handler survives until the
    // next call.
    _redraw_queued = false;
    _commands.clear();
    // Transform and font are state shared by the draw calls; without this reset, the last values
    // of one recording would leak into the next.
    _draw_transform = {};
    _font_face = 0;
    _draw();
    // Handlers add to the same list after _draw, and start with whatever transform and font it
    // left set.
    draw.emit();
}

DrawCommand& CanvasItem::_record(DrawCommand::Kind kind, Color color) {
    DrawCommand& c = _commands.emplace_back();
    c.kind = kind;
    c.color = color;
    // Copied at this moment, so a later draw_set_transform affects only the commands that follow
    // it.
    c.transform = _draw_transform;
    return c;
}

// Replaces the current transform and does not combine with it; two calls in a row leave only the
// second.
void CanvasItem::draw_set_transform(Vector2 position, double rotation, Vector2 scale) {
    _draw_transform = Transform2D::make(position, rotation, scale);
}

void CanvasItem::draw_rect(const Rect2& rect, Color color, bool filled, double width) {
    DrawCommand& c = _record(DrawCommand::Kind::RECT, color);
    c.rect = rect;
    c.filled = filled;
    c.width = width;
}

void CanvasItem::draw_line(Vector2 from, Vector2 to, Color color, double width) {
    DrawCommand& c = _record(DrawCommand::Kind::LINE, color);
    c.points = {from, to};
    c.width = width;
}

void CanvasItem::draw_polyline(const std::vector<Vector2>& points, Color color, double width) {
    DrawCommand& c = _record(DrawCommand::Kind::POLYLINE, color);
    c.points = points;
    c.width = width;
}

void CanvasItem::draw_polygon(const std::vector<Vector2>& points, Color color) {
    DrawCommand& c = _record(DrawCommand::Kind::POLYGON, color);
    c.points = points;
}

void CanvasItem::draw_circle(Vector2 center, double radius, Color color, bool filled, double width) {
    DrawCommand& c = _record(DrawCommand::Kind::CIRCLE, color);
    c.points = {center};
    c.radius = radius;
    c.filled = filled;
    c.width = width;
}

void CanvasItem::draw_texture_rect_region(const std::string& texture, const Rect2& dest, const Rect2& source,
                                          Color modulate, bool flip_h, bool flip_v) {
    DrawCommand& c = _record(DrawCommand::Kind::TEXTURE, modulate);
    c.texture = texture;
    c.rect = dest;
    c.source = source;
    c.flip_h = flip_h;
    c.flip_v = flip_v;
    // The filter is taken when the command is recorded, so changing it later shows only after a
    // redraw.
    c.linear_filter = _filter == TextureFilter::LINEAR;
}

void CanvasItem::draw_texture_rect_region_recolored(const std::string& texture, const Rect2& dest,
                                                    const Rect2& source, const Recolor& recolor, Color modulate,
                                                    bool flip_h, bool flip_v) {
    draw_texture_rect_region(texture, dest, source, modulate, flip_h, flip_v);
    if (recolor.is_active()) {
        // back() is the command just recorded by the call above, which adds exactly one. An
        // inactive recolor leaves an ordinary texture command.
        _commands.back().recolor = recolor;
    }
}

void CanvasItem::draw_pixels(const std::string& key, std::shared_ptr<const PixelBuffer> pixels, const Rect2& dest,
                             Color modulate) {
    // Tested before recording, so a null buffer leaves no command behind that would name a texture
    // without pixels.
    if (!pixels) {
        return;
    }
    // The key travels in the command's texture field, and the source region is left empty.
    draw_texture_rect_region(key, dest, {}, modulate);
    _commands.back().pixels = std::move(pixels);
}

// Approximates the arc with straight segments, both ends included: 3 points from 0 to pi fall at
// 0, pi/2 and pi.
void CanvasItem::draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int points,
                          Color color, double width) {
    // With fewer than 2 points the division by points - 1 below would divide by zero or run
    // backwards.
    points = std::max(points, 2);
    std::vector<Vector2> linha;
    linha.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const double a = start_angle + (end_angle - start_angle) * i / (points - 1);
        linha.push_back({center.x + radius * std::cos(a), center.y + radius * std::sin(a)});
    }
    draw_polyline(linha, color, width);
}

void CanvasItem::draw_string(Vector2 position, const std::string& text, int font_size, Color color,
                             double max_width, int outline_size, Color outline_color) {
    DrawCommand& c = _record(DrawCommand::Kind::TEXT, color);
    // The rectangle carries the position and the width limit; its height stays 0.
    c.rect = {position, {max_width, 0.0}};
    c.text = text;
    c.font_size = font_size;
    c.outline_size = outline_size;
    c.outline_color = outline_color;
    c.font_face = _font_face;
    c.linear_filter = _filter == TextureFilter::LINEAR;
}

void CanvasItem::draw_string_aligned(Vector2 position, const std::string& text, int font_size, Color color,
                                     double align, int outline_size, Color outline_color) {
    draw_string(position, text, font_size, color, -1.0, outline_size, outline_color);
    // Set on the command draw_string has just added. Values outside the range are pulled in, so
    // 1.7 becomes 1.0.
    _commands.back().text_align = std::clamp(align, 0.0, 1.0);
}

}  // namespace engine
