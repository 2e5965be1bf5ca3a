#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/vector2.hpp"

namespace engine {

struct PixelBuffer;

// The outfit recolour of a picture: `mask` is a picture of the same layout
// whose pixels name a region by colour (red 1, green 2, blue 3, yellow 4, any
// other colour or a transparent pixel none). Each enabled region takes its
// colour, shaded by the brightness of the picture's own pixel; a disabled
// region keeps the picture's colours. No mask or nothing enabled: no recolour.
struct Recolor {
    static constexpr int REGIONS = 4;

    std::string mask;
    std::array<Color, REGIONS> colors{};
    std::array<bool, REGIONS> enabled{};

    bool operator==(const Recolor&) const = default;
    bool is_active() const {
        if (mask.empty()) {
            return false;
        }
        for (bool ligado : enabled) {
            if (ligado) {
                return true;
            }
        }
        return false;
    }
};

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
    std::shared_ptr<const PixelBuffer> pixels;  // TEXTURE: pixels made in code, cached under `texture`
    std::string text;          // TEXT
    std::vector<Vector2> points;  // LINE (two), POLYLINE, POLYGON; CIRCLE: the centre
    double width = 1.0;        // line width; RECT outline width when not filled
    double radius = 0.0;       // CIRCLE
    int font_size = 16;        // TEXT
    int outline_size = 0;      // TEXT
    int font_face = 0;         // TEXT: 0 regular, 1 bold, 2 monospace
    double text_align = 0.0;   // TEXT: share of the text's width left of the point (0 left, 0.5 centred, 1 right)
    Color outline_color{0, 0, 0, 1};
    bool filled = true;        // RECT, CIRCLE
    bool flip_h = false;       // TEXTURE
    bool flip_v = false;       // TEXTURE
    bool linear_filter = false;  // TEXTURE, TEXT: smooth scaling instead of crisp pixels
    Recolor recolor;           // TEXTURE
};

}  // namespace engine
