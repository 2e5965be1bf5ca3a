#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/vector2.hpp"
#include "engine/render/pixel_buffer.hpp"

namespace artgen {

using engine::Color;
using engine::PixelBuffer;
using engine::Vector2;

// A deterministic value in [0, 1) for a cell and a seed, so every run draws
// the same pictures.
double ruido(int x, int y, uint32_t seed);
// Smooth noise: `ruido` interpolated over a grid of `escala` pixels.
double ruido_suave(double x, double y, double escala, uint32_t seed);

// A colour from 0..255 components, as art is easiest to tune in.
inline Color rgb(int r, int g, int b) {
    return Color::rgba8(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}
Color mix(Color a, Color b, double t);
Color escurecer(Color c, double k);  // k 0..1 towards black
Color clarear(Color c, double k);    // k 0..1 towards white
Color com_alfa(Color c, double a);

// Region numbers of the outfit mask (red, green, blue, yellow); NENHUMA for none.
constexpr int NENHUMA = -1;

// A picture being drawn, with an optional outfit mask painted alongside,
// and an origin so cells of a sheet are drawn in their own coordinates.
// Shapes are drawn hard-edged (pixel art): a pixel is covered when its
// centre is inside.
class Canvas {
public:
    Canvas(int w, int h, bool with_mask = false);

    PixelBuffer& pixels() { return _pixels; }
    const PixelBuffer& pixels() const { return _pixels; }
    const PixelBuffer* mask() const { return _has_mask ? &_mask : nullptr; }
    int width() const { return _pixels.width; }
    int height() const { return _pixels.height; }

    void set_origin(int x, int y) { _ox = x; _oy = y; }
    void set_clip(int w, int h) { _cw = w; _ch = h; }  // 0: the whole picture

    // Alpha-over; a covering pixel also paints `regiao` into the mask (or
    // clears it when NENHUMA), so later shapes hide earlier regions.
    void blend(int x, int y, Color c, int regiao = NENHUMA);
    void set(int x, int y, Color c);
    Color get(int x, int y) const;

    void rect(double x, double y, double w, double h, Color c, int regiao = NENHUMA);
    void ellipse(double cx, double cy, double rx, double ry, Color c, int regiao = NENHUMA);
    void circle(double cx, double cy, double r, Color c, int regiao = NENHUMA) { ellipse(cx, cy, r, r, c, regiao); }
    void line(double x0, double y0, double x1, double y1, double width, Color c, int regiao = NENHUMA);
    void polygon(const std::vector<Vector2>& pts, Color c, int regiao = NENHUMA);
    void radial(double cx, double cy, double r, Color inner, Color outer);

    // In the current cell: darkens the edge pixels of every opaque shape by
    // a 1 px outline in `cor`, which makes small sprites read at a glance.
    void outline(int w, int h, Color cor);
    // In the current cell: lighter and darker specks over opaque pixels.
    void speckle(int w, int h, double amount, uint32_t seed);

private:
    bool _inside(int x, int y) const;

    PixelBuffer _pixels;
    PixelBuffer _mask;
    bool _has_mask = false;
    int _ox = 0;
    int _oy = 0;
    int _cw = 0;
    int _ch = 0;
};

}  // namespace artgen
