/*
 * Computes a box's margins and paints it in layers: shadow first, then fill and border. Two
 * rounded cases finish early, an outline without a centre and an opaque fill laid over the border
 * colour; the rest paint the fill and then four straight border strips. Rounded shapes come from
 * `rounded` as polygons, and `fill` skips what would not be visible. Content margins affect layout
 * alone, while border widths affect painting alone.
 */
#include "engine/ui/style_box.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/canvas_item.hpp"

namespace engine {

namespace {

// Segments per rounded corner, which gives seven points each.
constexpr int CORNER_STEPS = 6;

// The outline of `r` with corners rounded by `radius` (clamped to half the
// shorter side), clockwise from the top-left corner's start.
std::vector<Vector2> rounded(const Rect2& r, double radius) {
    // A 40 by 10 box asked for a radius of 8 gets 5, so opposite corners meet without crossing.
    radius = std::clamp(radius, 0.0, std::min(r.size.x, r.size.y) / 2.0);
    if (radius <= 0.0) {
        return {r.position, {r.end().x, r.position.y}, r.end(), {r.position.x, r.end().y}};
    }
    const Vector2 centros[4] = {{r.position.x + radius, r.position.y + radius},
                                {r.end().x - radius, r.position.y + radius},
                                {r.end().x - radius, r.end().y - radius},
                                {r.position.x + radius, r.end().y - radius}};
    std::vector<Vector2> pontos;
    for (int canto = 0; canto < 4; ++canto) {
        // With y pointing down, an angle of pi points left and 1.5 pi up. The first corner
        // therefore sweeps from the left side to the top, and each next one starts a quarter turn
        // further on.
        const double inicio = std::numbers::pi * (1.0 + 0.5 * canto);
        for (int k = 0; k <= CORNER_STEPS; ++k) {
            const double a = inicio + (std::numbers::pi / 2.0) * k / CORNER_STEPS;
            pontos.push_back({centros[canto].x + radius * std::cos(a), centros[canto].y + radius * std::sin(a)});
        }
    }
    return pontos;
}

void fill(CanvasItem& item, const Rect2& r, double radius, Color c) {
    if (!r.has_area() || c.a <= 0.0f) {
        return;
    }
    if (radius <= 0.0) {
        item.draw_rect(r, c);
    } else {
        item.draw_polygon(rounded(r, radius), c);
    }
}

}  // namespace

// Draws nothing, yet its margins still count in the minimum size and the content rectangle.
StyleBox StyleBox::make_empty(double margin) {
    StyleBox s;
    s.empty = true;
    s.set_content_margin_all(margin);
    return s;
}

StyleBox StyleBox::make_flat(Color fill_color, double margin) {
    StyleBox s;
    s.bg_color = fill_color;
    s.set_content_margin_all(margin);
    return s;
}

Vector2 StyleBox::get_minimum_size() const {
    return {content_margin[SIDE_LEFT] + content_margin[SIDE_RIGHT],
            content_margin[SIDE_TOP] + content_margin[SIDE_BOTTOM]};
}

Rect2 StyleBox::content_rect(const Rect2& rect) const {
    const Vector2 pos{rect.position.x + content_margin[SIDE_LEFT], rect.position.y + content_margin[SIDE_TOP]};
    // A box smaller than its margins yields an empty content size, not a negative one.
    const Vector2 size{std::max(0.0, rect.size.x - get_minimum_size().x),
                       std::max(0.0, rect.size.y - get_minimum_size().y)};
    return {pos, size};
}

void StyleBox::draw(CanvasItem& item, const Rect2& rect) const {
    if (empty || !rect.has_area()) {
        return;
    }
    if (shadow_size > 0.0 && shadow_color.a > 0.0f) {
        // Rings of falling alpha, so the shadow fades out instead of ending in an edge.
        const int passos = std::max(1, static_cast<int>(std::ceil(shadow_size / 2.0)));
        // Drawn from the outermost in. A size of 8 gives 4 layers grown by 8, 6, 4 and 2, each
        // with a quarter of the alpha; they overlap, so the shadow is densest near the box.
        for (int i = passos; i >= 1; --i) {
            const double cresce = shadow_size * i / passos;
            Color c = shadow_color;
            c.a = shadow_color.a / static_cast<float>(passos);
            Rect2 r = rect.grow(cresce);
            r.position += shadow_offset;
            // The radius grows with the layer, keeping its corners concentric with the box's.
            fill(item, r, corner_radius + cresce, c);
        }
    }
    const bool tem_borda = std::any_of(border_width.begin(), border_width.end(), [](double w) { return w > 0.0; });
    const Rect2 dentro{{rect.position.x + border_width[SIDE_LEFT], rect.position.y + border_width[SIDE_TOP]},
                       {rect.size.x - border_width[SIDE_LEFT] - border_width[SIDE_RIGHT],
                        rect.size.y - border_width[SIDE_TOP] - border_width[SIDE_BOTTOM]}};
    // A radius of 8 inside a border of 2 becomes 6, so the border keeps its thickness around the
    // corner.
    const double raio_dentro = std::max(0.0, corner_radius - std::max(border_width[SIDE_LEFT], border_width[SIDE_TOP]));
    if (tem_borda && corner_radius > 0.0 && !draw_center) {
        // A rounded outline alone (a focus ring): a line along the middle of the border.
        const double w = *std::max_element(border_width.begin(), border_width.end());
        // The line is centred on its path, so the path moves in by half the width to keep the
        // stroke inside the box. The widest side sets the thickness all round.
        std::vector<Vector2> anel = rounded(rect.grow(-w / 2.0), corner_radius - w / 2.0);
        // Repeating the first point closes the ring.
        anel.push_back(anel.front());
        item.draw_polyline(anel, border_color, w);
        return;
    }
    // Needs an opaque fill: the border colour lies under the whole box and would show through a
    // translucent one.
    if (tem_borda && corner_radius > 0.0 && bg_color.a >= 1.0f) {
        // Rounded: the border colour under the whole box, the fill over its inside.
        fill(item, rect, corner_radius, border_color);
        fill(item, dentro, raio_dentro, bg_color);
        return;
    }
    if (draw_center) {
        // With a border, the fill stops at its inner edge, so a translucent border does not mix
        // with it.
        fill(item, tem_borda ? dentro : rect, tem_borda ? raio_dentro : corner_radius, bg_color);
    }
    if (!tem_borda) {
        return;
    }
    const Vector2 p = rect.position;
    const Vector2 e = rect.end();
    // The top and bottom strips span the full width and the side strips fit between them, so a
    // translucent border does not darken at the corners.
    fill(item, {p, {rect.size.x, border_width[SIDE_TOP]}}, 0.0, border_color);
    fill(item, {{p.x, e.y - border_width[SIDE_BOTTOM]}, {rect.size.x, border_width[SIDE_BOTTOM]}}, 0.0, border_color);
    fill(item, {{p.x, p.y + border_width[SIDE_TOP]}, {border_width[SIDE_LEFT], dentro.size.y}}, 0.0, border_color);
    fill(item, {{e.x - border_width[SIDE_RIGHT], p.y + border_width[SIDE_TOP]}, {border_width[SIDE_RIGHT], dentro.size.y}},
         0.0, border_color);
}

}  // namespace engine
