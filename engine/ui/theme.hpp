#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/color.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/text_measure.hpp"

namespace engine {

// A picture made in code rather than read from the game files (check marks,
// a slider's grabber). `key` names its pixels for the renderer's texture
// cache, so two icons with the same key must hold the same pixels.
struct ThemeIcon {
    std::string key;
    std::shared_ptr<const PixelBuffer> pixels;
};

// Named looks per control kind ("Button", "Label", ...): colours, style
// boxes, numbers (separations, margins), font faces and sizes, plus a
// default font size for anything not named. A control looks a name up in its
// own overrides, then in the themes set on it and its ancestors, nearest
// first, then in the default theme; so a theme set on a window restyles the
// whole window, and a copy of a theme can be changed for one subtree.
class Theme final {
public:
    // The look the engine ships: dark panels, light text, DejaVu faces.
    static std::shared_ptr<const Theme> get_default();

    void set_default_font_size(int size) { _default_font_size = size; }
    std::optional<int> get_default_font_size() const { return _default_font_size; }

    void set_color(std::string_view name, std::string_view kind, Color c);
    void set_stylebox(std::string_view name, std::string_view kind, StyleBox s);
    void set_constant(std::string_view name, std::string_view kind, double v);
    void set_font_size(std::string_view name, std::string_view kind, int size);
    void set_font(std::string_view name, std::string_view kind, FontFace face);
    void set_icon(std::string_view name, std::string_view kind, ThemeIcon icon);

    const Color* find_color(std::string_view name, std::string_view kind) const;
    const StyleBox* find_stylebox(std::string_view name, std::string_view kind) const;
    const double* find_constant(std::string_view name, std::string_view kind) const;
    const int* find_font_size(std::string_view name, std::string_view kind) const;
    const FontFace* find_font(std::string_view name, std::string_view kind) const;
    const ThemeIcon* find_icon(std::string_view name, std::string_view kind) const;

private:
    using Key = std::pair<std::string, std::string>;  // kind, name
    template <class T>
    using Table = std::map<Key, T, std::less<>>;

    std::optional<int> _default_font_size;
    Table<Color> _colors;
    Table<StyleBox> _styles;
    Table<double> _constants;
    Table<int> _font_sizes;
    Table<FontFace> _fonts;
    Table<ThemeIcon> _icons;
};

}  // namespace engine
