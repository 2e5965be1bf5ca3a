/*
 * Works out a picture's size and derives the control's minimum size and draw rectangle from it.
 * Reading the size needs the tree's game files, so a texture set outside the tree is measured in
 * _enter_tree.
 */
#include "engine/ui/texture_rect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.hpp"
#include "engine/render/image_info.hpp"

namespace engine {

TextureRect::TextureRect(std::string_view name, std::string texture) : Control(name), _texture(std::move(texture)) {
    set_mouse_filter(MouseFilter::PASS);
}

void TextureRect::set_texture(std::string texture, std::optional<Vector2> size) {
    _texture = std::move(texture);
    _texture_size = size;
    // A size given by the caller wins over the file's header. If the read fails the size stays
    // unknown: the minimum is zero and the picture is stretched over the control.
    if (!_texture_size && is_inside_tree()) {
        if (const auto t = read_image_size(get_tree()->game_fs(), _texture)) {
            _texture_size = Vector2{static_cast<double>(t->x), static_cast<double>(t->y)};
        }
    }
    update_minimum_size();
}

void TextureRect::_enter_tree() {
    if (!_texture_size && !_texture.empty()) {
        if (const auto t = read_image_size(get_tree()->game_fs(), _texture)) {
            _texture_size = Vector2{static_cast<double>(t->x), static_cast<double>(t->y)};
        }
    }
    Control::_enter_tree();
}

std::optional<Vector2> TextureRect::get_texture_size() const {
    return _texture_size;
}

Vector2 TextureRect::_get_minimum_size() const {
    return (_expand || !_texture_size) ? Vector2{} : *_texture_size;
}

Rect2 TextureRect::get_draw_rect() const {
    const Vector2 area = get_size();
    // The zero checks also protect the divisions below.
    if (!_texture_size || _mode == StretchMode::SCALE || _texture_size->x <= 0.0 || _texture_size->y <= 0.0) {
        return {{0, 0}, area};
    }
    Vector2 tamanho = *_texture_size;
    if (_mode == StretchMode::KEEP_ASPECT_CENTERED) {
        // A 50x50 picture in a 200x100 area gets k = min(4, 2) = 2, so it lands at (50, 0) as
        // 100x100.
        const double k = std::min(area.x / tamanho.x, area.y / tamanho.y);
        tamanho = tamanho * k;
    }
    return {{std::floor((area.x - tamanho.x) / 2.0), std::floor((area.y - tamanho.y) / 2.0)}, tamanho};
}

void TextureRect::_draw() {
    if (!_texture.empty()) {
        draw_texture_rect_region(_texture, get_draw_rect(), {}, {}, _flip_h);
    }
}

}  // namespace engine
