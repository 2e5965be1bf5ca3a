#pragma once

#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

// One recorded drawing step of a canvas item, in the item's local frame (after
// the item's own draw transform). Recording needs no window, so every role
// runs the same `_draw` code; only a client with a renderer plays them back.
struct DrawCommand {
    enum class Kind { RECT, LINE, POLYLINE, POLYGON, CIRCLE, TEXTURE, TEXT };

    Kind kind = Kind::RECT;
    Transform2D transform;     // the draw transform in force when recorded
    Color color;
    Rect2 rect;                // RECT, TEXTURE (destination), TEXT (position and max width in size.x)
    Rect2 source;              // TEXTURE: the region of the picture; empty means the whole picture
    std::string texture;       // TEXTURE: a game path of a picture, resolved by the renderer
    std::string text;          // TEXT
    std::vector<Vector2> points;  // LINE (two), POLYLINE, POLYGON; CIRCLE: the centre
    double width = 1.0;        // line width; RECT outline width when not filled
    double radius = 0.0;       // CIRCLE
    int font_size = 16;        // TEXT
    int outline_size = 0;      // TEXT
    Color outline_color{0, 0, 0, 1};
    bool filled = true;        // RECT, CIRCLE
    bool flip_h = false;       // TEXTURE
    bool flip_v = false;       // TEXTURE
};

}  // namespace engine
