#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/control.hpp"

namespace engine {

// A picture (a game path) in a rectangle: stretched over it, or at its own
// proportions and centred (`KEEP_ASPECT_CENTERED`), optionally mirrored.
// Without `expand` its minimum size is the picture's own, read from the
// file's header, so it lays out the same without a window. Crisp or
// smooth scaling follows the control's texture filter.
class TextureRect final : public Control {
public:
    enum class StretchMode { SCALE, KEEP_ASPECT_CENTERED, KEEP_CENTERED };

    explicit TextureRect(std::string_view name = {}, std::string texture = {});

    void set_texture(std::string texture, std::optional<Vector2> size = std::nullopt);
    const std::string& get_texture() const { return _texture; }
    // The picture's size, when known.
    std::optional<Vector2> get_texture_size() const;
    void set_stretch_mode(StretchMode m) { _mode = m; queue_redraw(); }
    void set_expand(bool on) { _expand = on; update_minimum_size(); }
    void set_flip_h(bool on) { _flip_h = on; queue_redraw(); }
    // Where the picture lands in the rectangle.
    Rect2 get_draw_rect() const;
    std::string_view get_theme_kind() const override { return "TextureRect"; }

protected:
    Vector2 _get_minimum_size() const override;
    void _draw() override;
    void _enter_tree() override;

private:
    std::string _texture;
    std::optional<Vector2> _texture_size;
    StretchMode _mode = StretchMode::SCALE;
    bool _expand = false;
    bool _flip_h = false;
};

}  // namespace engine
