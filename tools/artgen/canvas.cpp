/*
 * Draws 2D shapes pixel by pixel into a colour buffer, with an optional region mask of the same
 * size. The filled shapes, from rectangles to radial gradients, decide which pixels they cover and
 * hand each one to blend, which composites the colour and updates the mask. The outline and
 * speckle passes instead read finished pixels with get and write with set, so they belong after
 * the shapes and leave the mask alone. Coordinates are relative to the origin _ox, _oy, and
 * _inside does the clipping for every access. The noise depends only on position and seed, so
 * equal inputs repeat the same texture.
 */
#include "tools/artgen/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

const Color MASK_COLORS[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}};

// Each xor-shift and odd multiplication is reversible modulo 2^32, so different inputs never
// collide here.
uint32_t misturar(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

}  // namespace

// The unsigned casts make negative coordinates wrap in a defined way. Keeping 24 bits and dividing
// by 2^24 gives a value from 0 up to, but not including, 1.
double ruido(int x, int y, uint32_t seed) {
    const uint32_t h = misturar(static_cast<uint32_t>(x) * 0x9E3779B1U ^ misturar(static_cast<uint32_t>(y) + seed * 0x85EBCA77U));
    return (h & 0xFFFFFFu) / 16777216.0;
}

// Interpolates ruido between the four corners of a lattice cell that is escala units wide, so
// escala must not be zero.
double ruido_suave(double x, double y, double escala, uint32_t seed) {
    const double fx = x / escala;
    const double fy = y / escala;
    // floor, not truncation, keeps cells even across zero: fx = -0.5 gives cell -1 and tx = 0.5.
    const int ix = static_cast<int>(std::floor(fx));
    const int iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix;
    const double ty = fy - iy;
    // The curve is flat at 0 and 1, which hides creases at cell borders; t = 0.25 becomes 0.15625.
    const auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double a = ruido(ix, iy, seed);
    const double b = ruido(ix + 1, iy, seed);
    const double c = ruido(ix, iy + 1, seed);
    const double d = ruido(ix + 1, iy + 1, seed);
    const double u = s(tx);
    const double v = s(ty);
    return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

Color mix(Color a, Color b, double t) {
    return a.lerp(b, std::clamp(t, 0.0, 1.0));
}

Color escurecer(Color c, double k) {
    // The target carries c's own alpha, so only the colour channels move.
    return mix(c, {0, 0, 0, c.a}, k);
}

Color clarear(Color c, double k) {
    return mix(c, {1, 1, 1, c.a}, k);
}

Color com_alfa(Color c, double a) {
    c.a = static_cast<float>(a);
    return c;
}

Canvas::Canvas(int w, int h, bool with_mask) : _pixels(w, h), _has_mask(with_mask) {
    if (with_mask) {
        _mask = PixelBuffer(w, h);
    }
}

// Tests the clip size in local coordinates, then the buffer in absolute ones. A _cw or _ch of zero
// or less switches off that axis's clip limit.
bool Canvas::_inside(int x, int y) const {
    if (_cw > 0 && (x < 0 || x >= _cw)) {
        return false;
    }
    if (_ch > 0 && (y < 0 || y >= _ch)) {
        return false;
    }
    return _pixels.contains(x + _ox, y + _oy);
}

Color Canvas::get(int x, int y) const {
    // Outside reads give transparent, so callers can probe neighbours past an edge without
    // checking.
    return _inside(x, y) ? _pixels.get_pixel(x + _ox, y + _oy) : Color{0, 0, 0, 0};
}

void Canvas::set(int x, int y, Color c) {
    if (_inside(x, y)) {
        _pixels.set_pixel(x + _ox, y + _oy, c);
    }
}

// Source-over compositing with non-premultiplied colours. Red 1 at alpha 0.5 over red 0 at alpha
// 0.5 gives oa = 0.75 and red 0.5 / 0.75, about 0.67.
void Canvas::blend(int x, int y, Color c, int regiao) {
    if (!_inside(x, y) || c.a <= 0.0f) {
        return;
    }
    const Color d = _pixels.get_pixel(x + _ox, y + _oy);
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    const float oa = a + d.a * (1 - a);
    Color o{0, 0, 0, oa};
    if (oa > 0) {
        o.r = (c.r * a + d.r * d.a * (1 - a)) / oa;
        o.g = (c.g * a + d.g * d.a * (1 - a)) / oa;
        o.b = (c.b * a + d.b * d.a * (1 - a)) / oa;
    }
    _pixels.set_pixel(x + _ox, y + _oy, o);
    // Faint paint such as soft shading keeps the region beneath it. Stronger paint takes over the
    // pixel, and a regiao outside 0 to 3 clears its mask entry.
    if (_has_mask && a >= 0.5f) {
        _mask.set_pixel(x + _ox, y + _oy, regiao >= 0 && regiao < 4 ? MASK_COLORS[regiao] : Color{0, 0, 0, 0});
    }
}

void Canvas::rect(double x, double y, double w, double h, Color c, int regiao) {
    // Rounding the edges rather than the size lets rectangles that share an edge meet without gap
    // or overlap. x = 0.4, w = 1.2 covers columns 0 and 1.
    const int x0 = static_cast<int>(std::lround(x));
    const int y0 = static_cast<int>(std::lround(y));
    const int x1 = static_cast<int>(std::lround(x + w));
    const int y1 = static_cast<int>(std::lround(y + h));
    for (int py = y0; py < y1; ++py) {
        for (int px = x0; px < x1; ++px) {
            blend(px, py, c, regiao);
        }
    }
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Color c, int regiao) {
    if (rx <= 0 || ry <= 0) {
        return;
    }
    for (int py = static_cast<int>(std::floor(cy - ry)); py <= static_cast<int>(std::ceil(cy + ry)); ++py) {
        for (int px = static_cast<int>(std::floor(cx - rx)); px <= static_cast<int>(std::ceil(cx + rx)); ++px) {
            // Pixels are tested at their centres, hence the 0.5.
            const double dx = (px + 0.5 - cx) / rx;
            const double dy = (py + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) {
                blend(px, py, c, regiao);
            }
        }
    }
}

void Canvas::line(double x0, double y0, double x1, double y1, double width, Color c, int regiao) {
    const double meia = std::max(width, 1.0) / 2.0;
    const int minx = static_cast<int>(std::floor(std::min(x0, x1) - meia));
    const int maxx = static_cast<int>(std::ceil(std::max(x0, x1) + meia));
    const int miny = static_cast<int>(std::floor(std::min(y0, y1) - meia));
    const int maxy = static_cast<int>(std::ceil(std::max(y0, y1) + meia));
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double l2 = dx * dx + dy * dy;
    for (int py = miny; py <= maxy; ++py) {
        for (int px = minx; px <= maxx; ++px) {
            const double qx = px + 0.5 - x0;
            const double qy = py + 0.5 - y0;
            // t is the nearest point along the segment; clamping it gives round ends. A
            // zero-length line keeps t at 0 and draws a dot.
            const double t = l2 > 0 ? std::clamp((qx * dx + qy * dy) / l2, 0.0, 1.0) : 0.0;
            const double ex = qx - t * dx;
            const double ey = qy - t * dy;
            if (ex * ex + ey * ey <= meia * meia) {
                blend(px, py, c, regiao);
            }
        }
    }
}

void Canvas::polygon(const std::vector<Vector2>& pts, Color c, int regiao) {
    if (pts.size() < 3) {
        return;
    }
    double miny = pts[0].y;
    double maxy = pts[0].y;
    for (const Vector2& p : pts) {
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    for (int py = static_cast<int>(std::floor(miny)); py <= static_cast<int>(std::ceil(maxy)); ++py) {
        const double y = py + 0.5;
        std::vector<double> cortes;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const Vector2 a = pts[j];
            const Vector2 b = pts[i];
            // The half-open test counts a vertex lying on the scanline once and skips horizontal
            // edges, so cuts come in pairs and the division below never sees zero.
            if ((a.y <= y && b.y > y) || (b.y <= y && a.y > y)) {
                cortes.push_back(a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(cortes.begin(), cortes.end());
        // Filling between alternate cuts is the even-odd rule, so doubly enclosed areas stay
        // empty. Cuts at 2.5 and 5.5 fill pixels 2 to 5.
        for (std::size_t k = 0; k + 1 < cortes.size(); k += 2) {
            for (int px = static_cast<int>(std::ceil(cortes[k] - 0.5)); px + 0.5 <= cortes[k + 1]; ++px) {
                blend(px, py, c, regiao);
            }
        }
    }
}

void Canvas::radial(double cx, double cy, double r, Color inner, Color outer) {
    for (int py = static_cast<int>(cy - r); py <= static_cast<int>(cy + r); ++py) {
        for (int px = static_cast<int>(cx - r); px <= static_cast<int>(cx + r); ++px) {
            const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy) / r;
            if (d <= 1.0) {
                blend(px, py, mix(inner, outer, d));
            }
        }
    }
}

void Canvas::outline(int w, int h, Color cor) {
    // Marks first and paints later; painting during the scan would make new border pixels count as
    // shape and spread the outline.
    std::vector<char> borda(static_cast<std::size_t>(w * h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (get(x, y).a >= 0.5f) {
                continue;
            }
            // Only the four direct neighbours count, so a pixel touching the shape just at a
            // corner stays unpainted.
            const bool vizinho = get(x - 1, y).a >= 0.5f || get(x + 1, y).a >= 0.5f || get(x, y - 1).a >= 0.5f ||
                                 get(x, y + 1).a >= 0.5f;
            borda[static_cast<std::size_t>(y * w + x)] = vizinho ? 1 : 0;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (borda[static_cast<std::size_t>(y * w + x)]) {
                set(x, y, cor);  // outside the shapes, so the mask stays clear
            }
        }
    }
}

void Canvas::speckle(int w, int h, double amount, uint32_t seed) {
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color c = get(x, y);
            if (c.a < 0.5f) {
                continue;
            }
            // Adding the origin ties the grain to buffer position, so it differs between drawing
            // areas. n runs from -0.5 to just under 0.5, so amount 0.2 shifts a colour at most 10%
            // towards white or black.
            const double n = ruido(x + _ox, y + _oy, seed) - 0.5;
            set(x, y, n > 0 ? clarear(c, n * amount) : escurecer(c, -n * amount));
        }
    }
}

}  // namespace artgen
