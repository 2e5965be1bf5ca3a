/*
 * Works out which part of a picture a sprite shows: the set region or the whole picture, cut into
 * a grid of frames. The picture's size is read on first need and kept until the path changes.
 */
#include "engine/render/sprite2d.hpp"

#include "engine/core/scene_tree.hpp"
#include "engine/render/image_info.hpp"

namespace engine {

Sprite2D::Sprite2D(std::string_view name) : SpriteBase(name) {}

void Sprite2D::set_texture(std::string path) {
    if (path != _texture) {
        _texture = std::move(path);
        _texture_size.reset();
    }
    queue_redraw();
}

Vector2i Sprite2D::get_texture_size() const {
    if (_texture_size) {
        return *_texture_size;
    }
    // Not remembered, so asking before the sprite is in a tree doesn't fix the size at zero.
    if (_texture.empty() || !get_tree()) {
        return {};
    }
    // Remembered even when unreadable, so a missing picture is looked up once.
    _texture_size = read_image_size(get_tree()->game_fs(), _texture).value_or(Vector2i{});
    return *_texture_size;
}

Rect2 Sprite2D::shown_region() const {
    if (_texture.empty()) {
        return {};
    }
    Rect2 base = _region_rect;
    if (!_region_enabled) {
        const Vector2i t = get_texture_size();
        base = {{}, {static_cast<double>(t.x), static_cast<double>(t.y)}};
    }
    if (!base.has_area()) {
        return {};
    }
    const Vector2 celula{base.size.x / _hframes, base.size.y / _vframes};
    const int total = _hframes * _vframes;
    // Wraps frames past either end: with 4 by 2 cells, -1 becomes 7, column 3 of row 1.
    const int f = ((_frame % total) + total) % total;
    return {{base.position.x + celula.x * (f % _hframes), base.position.y + celula.y * (f / _hframes)}, celula};
}

}  // namespace engine
