#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/sprite_base.hpp"

namespace engine {

// A still picture, whole or a region of it, or one cell of a grid of
// `hframes` × `vframes` frames. The picture's size is read from its file
// header through the tree's game files when first needed (no decoding, so
// the dedicated server can ask too), or given with `set_texture_size`.
class Sprite2D : public SpriteBase {
public:
    explicit Sprite2D(std::string_view name = {});

    void set_texture(std::string path);
    const std::string& get_texture() const { return _texture; }
    // For pictures not read from the game files (generated in memory).
    void set_texture_size(Vector2i size) { _texture_size = size; queue_redraw(); }
    // Zero while unknown: no texture, not in a tree, or an unreadable header.
    Vector2i get_texture_size() const;

    void set_region_enabled(bool ligada) { _region_enabled = ligada; queue_redraw(); }
    bool is_region_enabled() const { return _region_enabled; }
    void set_region_rect(const Rect2& r) { _region_rect = r; queue_redraw(); }
    Rect2 get_region_rect() const { return _region_rect; }

    // Below 1 counts as 1; the frame wraps into the grid.
    void set_hframes(int n) { _hframes = n < 1 ? 1 : n; queue_redraw(); }
    int get_hframes() const { return _hframes; }
    void set_vframes(int n) { _vframes = n < 1 ? 1 : n; queue_redraw(); }
    int get_vframes() const { return _vframes; }
    void set_frame(int frame) { _frame = frame; queue_redraw(); }
    int get_frame() const { return _frame; }

    std::string shown_texture() const override { return _texture; }
    Rect2 shown_region() const override;

private:
    std::string _texture;
    mutable std::optional<Vector2i> _texture_size;
    bool _region_enabled = false;
    Rect2 _region_rect;
    int _hframes = 1;
    int _vframes = 1;
    int _frame = 0;
};

}  // namespace engine
