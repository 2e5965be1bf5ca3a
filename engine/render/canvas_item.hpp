#pragma once

#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"

namespace engine {

// Anything that draws: a visibility switch, a colour modulation inherited
// down the tree, and a draw order. These nodes exist and keep their state in
// every role; only a client with a window turns them into pixels, so the
// dedicated server runs the same scenes with nothing drawn.
class CanvasItem : public Node {
public:
    explicit CanvasItem(std::string_view name = {});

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

    // Asks for `_draw` to run again before the next picture.
    void queue_redraw() { _redraw_queued = true; }
    bool is_redraw_queued() const { return _redraw_queued; }

    Signal<> visibility_changed;

private:
    void _propagate_visibility_changed();

    bool _visible = true;
    Color _modulate;
    Color _self_modulate;
    int _z_index = 0;
    bool _z_relative = true;
    bool _redraw_queued = true;
};

}  // namespace engine
