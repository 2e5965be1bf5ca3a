/*
 * Places the region a subclass reports in the node's local frame and draws it there, an empty
 * region giving an empty rectangle and no draw.
 */
#include "engine/render/sprite_base.hpp"

namespace engine {

SpriteBase::SpriteBase(std::string_view name) : Node2D(name) {}

Rect2 SpriteBase::get_rect() const {
    const Rect2 regiao = shown_region();
    if (!regiao.has_area()) {
        return {};
    }
    Vector2 canto = _offset;
    if (_centered) {
        // A 32×48 region with no offset starts at (-16, -24).
        canto -= regiao.size / 2.0;
    }
    return {canto, regiao.size};
}

void SpriteBase::_draw() {
    const Rect2 destino = get_rect();
    if (!destino.has_area()) {
        return;
    }
    draw_texture_rect_region_recolored(shown_texture(), destino, shown_region(), _recolor, {}, _flip_h, _flip_v);
}

}  // namespace engine
