#pragma once

#include <string>
#include <string_view>

#include "engine/core/color.hpp"
#include "engine/render/node2d.hpp"

namespace engine {

// One line of text in the world (names over bodies, floating numbers): the
// node's position is the baseline point the text is aligned on. It keeps
// its state in every role; only a renderer with a font turns it into
// pixels, and its natural width is the font's business (`Fonts::measure`).
class Label2D : public Node2D {
public:
    enum class Align { LEFT, CENTER, RIGHT };

    explicit Label2D(std::string_view name = {});

    void set_text(std::string text) { _text = std::move(text); queue_redraw(); }
    const std::string& get_text() const { return _text; }
    void set_font_size(int size) { _font_size = size; queue_redraw(); }
    int get_font_size() const { return _font_size; }
    void set_color(Color c) { _color = c; queue_redraw(); }
    Color get_color() const { return _color; }
    void set_outline(int size, Color color = {0, 0, 0, 1}) { _outline_size = size; _outline_color = color; queue_redraw(); }
    int get_outline_size() const { return _outline_size; }
    Color get_outline_color() const { return _outline_color; }
    void set_align(Align a) { _align = a; queue_redraw(); }
    Align get_align() const { return _align; }

protected:
    void _draw() override;

private:
    std::string _text;
    int _font_size = 16;
    Color _color;
    int _outline_size = 0;
    Color _outline_color{0, 0, 0, 1};
    Align _align = Align::LEFT;
};

}  // namespace engine
