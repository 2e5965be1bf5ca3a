#pragma once

#include <string_view>

#include "engine/core/color.hpp"
#include "engine/core/node.hpp"

namespace engine {

// A full-screen colour that multiplies over the world (never over screen
// layers): the base of the world's light map, to which point lights add.
// With several in the world, the first visible one in tree order counts.
class CanvasModulate : public Node {
public:
    explicit CanvasModulate(std::string_view name = {});

    void set_color(Color c) { _color = c; }
    Color get_color() const { return _color; }
    void set_visible(bool visivel) { _visible = visivel; }
    bool is_visible() const { return _visible; }

private:
    Color _color;
    bool _visible = true;
};

}  // namespace engine
