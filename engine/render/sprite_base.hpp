#pragma once

#include <string>
#include <string_view>

#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"
#include "engine/render/draw_command.hpp"
#include "engine/render/node2d.hpp"

namespace engine {

// What every sprite shares: a picture region placed centred (or by its
// top-left corner) at the node plus an offset, mirrored on either axis, and
// optionally recoloured by an outfit mask. Subclasses say which region of
// which picture is shown.
class SpriteBase : public Node2D {
public:
    explicit SpriteBase(std::string_view name = {});

    void set_centered(bool centrado) { _centered = centrado; queue_redraw(); }
    bool is_centered() const { return _centered; }
    void set_offset(Vector2 offset) { _offset = offset; queue_redraw(); }
    Vector2 get_offset() const { return _offset; }
    void set_flip_h(bool espelhar) { _flip_h = espelhar; queue_redraw(); }
    bool is_flipped_h() const { return _flip_h; }
    void set_flip_v(bool espelhar) { _flip_v = espelhar; queue_redraw(); }
    bool is_flipped_v() const { return _flip_v; }

    // The outfit recolour of the shown frames; an inactive one shows them as they are.
    void set_recolor(Recolor recolor) { _recolor = std::move(recolor); queue_redraw(); }
    const Recolor& get_recolor() const { return _recolor; }

    // The drawn rectangle in the node's local frame; empty while the size is unknown.
    Rect2 get_rect() const;

    // The picture and region shown now; an empty region means nothing is drawn.
    virtual std::string shown_texture() const = 0;
    virtual Rect2 shown_region() const = 0;

protected:
    void _draw() override;

private:
    bool _centered = true;
    Vector2 _offset;
    bool _flip_h = false;
    bool _flip_v = false;
    Recolor _recolor;
};

}  // namespace engine
