/*
 * Tests a world point against a character's head in two stages: a rectangle scaled from fractions
 * to frame pixels, then the alpha of the single sheet pixel under the point. The hit test brings
 * the point back into unmirrored frame pixels, while the outline carries the rectangle the
 * opposite way, out to the sprite's drawn coordinates. Both start from the same head rectangle, so
 * a change to offset, centring or mirroring in one needs its inverse in the other.
 */
#include "src/entities/components/player_menu_hit.hpp"

#include <cmath>
#include <string>

#include "engine/render/animated_sprite2d.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "src/core/character_class.hpp"
#include "src/core/direction.hpp"
#include "src/entities/components/character_visual.hpp"
#include "src/entities/components/imagens.hpp"

using engine::Rect2;
using engine::Vector2;

namespace {

// Null for a missing visual, a missing sprite or a sprite without frames, so callers need a single
// check.
const engine::AnimatedSprite2D* sprite_de(const CharacterVisual* visual) {
    const engine::AnimatedSprite2D* s = visual ? visual->sprite.get() : nullptr;
    return s && s->get_sprite_frames() ? s : nullptr;
}

Vector2 tamanho_do_quadro(const engine::AnimatedSprite2D& s) {
    return s.shown_region().size;
}

}  // namespace

PlayerMenuHit::PlayerMenuHit(std::string_view name) : engine::Node2D(name) {
    // The node must not inherit its parent's transform, because `_draw` passes points that are
    // already global.
    set_top_level(true);
    set_z_index(ORDEM);
    set_z_as_relative(false);
}

Rect2 PlayerMenuHit::head_rect(const CharacterClass* classe, const CharacterVisual* visual) {
    const engine::AnimatedSprite2D* s = sprite_de(visual);
    if (!classe || !s) {
        return {};
    }
    const auto& regioes = classe->menu_head_regions;
    const std::string& anim = s->get_animation();
    auto it = regioes.find(anim + ":" + std::to_string(s->get_frame()));
    if (it == regioes.end()) {
        it = regioes.find(anim);
    }
    if (it == regioes.end()) {
        it = regioes.find(Direction::animation_suffix(visual->facing));
    }
    const Vector2 quadro = tamanho_do_quadro(*s);
    if (it == regioes.end() || quadro.x <= 0.0 || quadro.y <= 0.0) {
        return {};
    }
    // A region at (0.25, 0) sized (0.5, 0.25) in a 64 by 64 frame gives position (16, 0) and size
    // (32, 16).
    const Rect2& f = it->second;
    return {{f.position.x * quadro.x, f.position.y * quadro.y}, {f.size.x * quadro.x, f.size.y * quadro.y}};
}

bool PlayerMenuHit::contains(const CharacterClass* classe, const CharacterVisual* visual, bool visivel_e_vivo,
                             Vector2 world_point) {
    if (!visivel_e_vivo) {
        return false;
    }
    const Rect2 cabeca = head_rect(classe, visual);
    const engine::AnimatedSprite2D* s = sprite_de(visual);
    if (!s || cabeca.size.x <= 0.0 || cabeca.size.y <= 0.0 || !s->is_visible_in_tree()) {
        return false;
    }
    const Rect2 regiao = s->shown_region();
    const Vector2 quadro = regiao.size;
    // Offset and centring come off first, so that `p` counts from the frame's top left corner;
    // only then can a mirrored axis be reflected across the full frame. In a 64 wide frame, a
    // flipped point at 10 reads column 54.
    Vector2 p = s->to_local(world_point) - s->get_offset();
    if (s->is_centered()) {
        p += quadro / 2.0;
    }
    if (s->is_flipped_h()) {
        p.x = quadro.x - p.x;
    }
    if (s->is_flipped_v()) {
        p.y = quadro.y - p.y;
    }
    // The near edges belong to the head and the far edges do not: with x 16 and width 32, 16 hits
    // and 48 misses.
    const Vector2 fim = cabeca.position + cabeca.size;
    if (p.x < cabeca.position.x || p.y < cabeca.position.y || p.x >= fim.x || p.y >= fim.y) {
        return false;
    }
    const engine::PixelBuffer* folha = Imagens::de(s, s->shown_texture());
    if (!folha) {
        return false;
    }
    // The far edge rounds down onto the next pixel: that one lies outside the frame.
    const int x = static_cast<int>(std::floor(p.x));
    const int y = static_cast<int>(std::floor(p.y));
    if (x < 0 || y < 0 || x >= static_cast<int>(quadro.x) || y >= static_cast<int>(quadro.y)) {
        return false;
    }
    // The region's position shifts the frame pixel to its place on the whole sheet.
    return folha->alpha_at(static_cast<int>(regiao.position.x) + x, static_cast<int>(regiao.position.y) + y) >=
           OPACO;
}

Rect2 PlayerMenuHit::local_rect(const CharacterClass* classe, const CharacterVisual* visual) {
    Rect2 r = head_rect(classe, visual);
    const engine::AnimatedSprite2D* s = sprite_de(visual);
    if (!s || r.size.x <= 0.0 || r.size.y <= 0.0) {
        return {};
    }
    const Vector2 quadro = tamanho_do_quadro(*s);
    // Mirrors by the far edge so the size stays positive: x 8 and width 16 in a 64 wide frame give
    // 64 - 24 = 40.
    if (s->is_flipped_h()) {
        r.position.x = quadro.x - (r.position.x + r.size.x);
    }
    if (s->is_flipped_v()) {
        r.position.y = quadro.y - (r.position.y + r.size.y);
    }
    r.position += s->get_offset();
    if (s->is_centered()) {
        r.position -= quadro / 2.0;
    }
    return r;
}

// The visual is held weakly and nothing is drawn once it is gone; the class is a plain pointer and
// must outlive its use here.
void PlayerMenuHit::observar(const CharacterClass* classe, CharacterVisual* visual) {
    _classe = classe;
    _visual = visual;
}

void PlayerMenuHit::_process(double) {
    queue_redraw();
}

void PlayerMenuHit::_draw() {
    const CharacterVisual* visual = _visual.get();
    const engine::AnimatedSprite2D* s = sprite_de(visual);
    const Rect2 r = local_rect(_classe, visual);
    if (!s || r.size.x <= 0.0) {
        return;
    }
    // Through the sprite's transform, so the outline sits on the drawn head.
    const auto t = s->get_global_transform();
    const Vector2 a = r.position;
    const Vector2 b = r.position + r.size;
    draw_polyline({t.xform(a), t.xform({b.x, a.y}), t.xform(b), t.xform({a.x, b.y}), t.xform(a)}, COR, 1.0);
}
