#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/draw_command.hpp"

namespace engine {

// Anything that draws: a visibility switch, a colour modulation inherited
// down the tree, and a draw order. These nodes exist and keep their state in
// every role; only a client with a window turns them into pixels, so the
// dedicated server runs the same scenes with nothing drawn.
class CanvasItem : public Node {
public:
    enum class TextureFilter { NEAREST, LINEAR };

    explicit CanvasItem(std::string_view name = {});

    // Where the item's local frame sits in its canvas: the nearest canvas item
    // above it decides, up to the canvas layer (or the world) it is drawn in.
    virtual Transform2D get_global_transform() const;

    void set_visible(bool visivel);
    bool is_visible() const { return _visible; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every canvas item above it visible too.
    bool is_visible_in_tree() const;

    // Applies to this item and its children.
    void set_modulate(Color c) { _modulate = c; }
    Color get_modulate() const { return _modulate; }
    // Applies to this item only.
    void set_self_modulate(Color c) { _self_modulate = c; }
    Color get_self_modulate() const { return _self_modulate; }
    // The product of the modulations from the top of the tree down to here.
    Color get_global_modulate() const;

    // Higher draws later; relative to the parent's unless turned off.
    void set_z_index(int z) { _z_index = z; }
    int get_z_index() const { return _z_index; }
    void set_z_as_relative(bool relativo) { _z_relative = relativo; }
    bool is_z_relative() const { return _z_relative; }
    int get_effective_z_index() const;

    // Crisp pixels (the default, for pixel art) or smooth scaling of the
    // pictures and texts this item draws.
    void set_texture_filter(TextureFilter f) { _filter = f; queue_redraw(); }
    TextureFilter get_texture_filter() const { return _filter; }

    // Drawn after the world's light map, so neither lights nor the tint
    // darken it (glows, markers); only meaningful in the world.
    void set_unlit(bool sem_luz) { _unlit = sem_luz; }
    bool is_unlit() const { return _unlit; }

    // The area of the canvas outside which nothing of this item is drawn
    // (an interface panel that clips what scrolls in it); none by default.
    virtual std::optional<Rect2> get_clip_rect() const { return std::nullopt; }

    // Asks for `_draw` to run again before the next picture.
    void queue_redraw() { _redraw_queued = true; }
    bool is_redraw_queued() const { return _redraw_queued; }
    // Runs `_draw` when a redraw was asked for, replacing the recorded
    // commands; the renderer calls it before playing them back.
    void update_draw_commands();
    const std::vector<DrawCommand>& get_draw_commands() const { return _commands; }

    // Drawing, valid inside `_draw` (anything recorded elsewhere is replaced
    // by the next redraw). Coordinates are in the item's local frame.
    void draw_set_transform(Vector2 position, double rotation = 0.0, Vector2 scale = {1.0, 1.0});
    void draw_rect(const Rect2& rect, Color color, bool filled = true, double width = 1.0);
    void draw_line(Vector2 from, Vector2 to, Color color, double width = 1.0);
    void draw_polyline(const std::vector<Vector2>& points, Color color, double width = 1.0);
    void draw_polygon(const std::vector<Vector2>& points, Color color);
    void draw_circle(Vector2 center, double radius, Color color, bool filled = true, double width = 1.0);
    // An arc from `start_angle` to `end_angle` (radians, clockwise on screen)
    // as a line of `points` points (at least 2).
    void draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int points, Color color,
                  double width = 1.0);
    // `source` empty: the whole picture.
    void draw_texture_rect_region(const std::string& texture, const Rect2& dest, const Rect2& source,
                                  Color modulate = {}, bool flip_h = false, bool flip_v = false);
    void draw_texture_rect_region_recolored(const std::string& texture, const Rect2& dest, const Rect2& source,
                                            const Recolor& recolor, Color modulate = {}, bool flip_h = false,
                                            bool flip_v = false);
    // Pixels made in code, cached by the renderer under `key`: the same key
    // must always come with the same pixels.
    void draw_pixels(const std::string& key, std::shared_ptr<const PixelBuffer> pixels, const Rect2& dest,
                     Color modulate = {});
    void draw_string(Vector2 position, const std::string& text, int font_size, Color color, double max_width = -1.0,
                     int outline_size = 0, Color outline_color = {0, 0, 0, 1});
    // The face of the texts drawn after it: 0 regular, 1 bold, 2 monospace.
    void draw_set_font_face(int face) { _font_face = face; }
    // As `draw_string`, placed by the text's own width, which only the
    // renderer knows: `align` 0 starts at the point, 0.5 centres on it, 1 ends there.
    void draw_string_aligned(Vector2 position, const std::string& text, int font_size, Color color, double align,
                             int outline_size = 0, Color outline_color = {0, 0, 0, 1});

    Signal<> visibility_changed;
    Signal<> draw;  // after `_draw`, for drawing from outside the class

protected:
    virtual void _draw() {}

private:
    void _propagate_visibility_changed();
    DrawCommand& _record(DrawCommand::Kind kind, Color color);

    bool _visible = true;
    Color _modulate;
    Color _self_modulate;
    int _z_index = 0;
    bool _z_relative = true;
    TextureFilter _filter = TextureFilter::NEAREST;
    bool _unlit = false;
    bool _redraw_queued = true;
    std::vector<DrawCommand> _commands;
    Transform2D _draw_transform;
    int _font_face = 0;
};

}  // namespace engine
