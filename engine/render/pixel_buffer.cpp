/*
 * Reads and writes single pixels of a byte picture and recolours a whole picture through a mask.
 * Every access turns a column and row into a byte offset, which has no bounds check of its own, so
 * callers test `contains` or stay within both sizes first. Colours are floating point outside and
 * bytes inside.
 */
#include "engine/render/pixel_buffer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr uint8_t METADE = 128;

std::size_t indice(const PixelBuffer& p, int x, int y) {
    // Four bytes per pixel: in a picture 10 wide, pixel (3, 2) starts at (2 * 10 + 3) * 4 = 92.
    return (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4;
}

uint8_t para_byte(double v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
}

}  // namespace

Color PixelBuffer::get_pixel(int x, int y) const {
    if (!contains(x, y)) {
        return {0, 0, 0, 0};
    }
    const std::size_t i = indice(*this, x, y);
    return Color::rgba8(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

void PixelBuffer::set_pixel(int x, int y, Color c) {
    if (!contains(x, y)) {
        return;
    }
    const std::size_t i = indice(*this, x, y);
    rgba[i] = para_byte(c.r);
    rgba[i + 1] = para_byte(c.g);
    rgba[i + 2] = para_byte(c.b);
    rgba[i + 3] = para_byte(c.a);
}

double PixelBuffer::alpha_at(int x, int y) const {
    return contains(x, y) ? rgba[indice(*this, x, y) + 3] / 255.0 : 0.0;
}

int mask_region(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (a < METADE) {
        return -1;
    }
    const bool vr = r >= METADE;
    const bool vg = g >= METADE;
    const bool vb = b >= METADE;
    if (vr && !vg && !vb) {
        return 0;
    }
    if (!vr && vg && !vb) {
        return 1;
    }
    if (!vr && !vg && vb) {
        return 2;
    }
    if (vr && vg && !vb) {
        return 3;
    }
    return -1;
}

PixelBuffer recolor_pixels(const PixelBuffer& picture, const PixelBuffer& mask, const Recolor& recolor) {
    PixelBuffer saida = picture;
    const int w = std::min(picture.width, mask.width);
    const int h = std::min(picture.height, mask.height);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t m = indice(mask, x, y);
            const int regiao = mask_region(mask.rgba[m], mask.rgba[m + 1], mask.rgba[m + 2], mask.rgba[m + 3]);
            // The -1 of an unmarked pixel must be ruled out before it is used as an index.
            if (regiao < 0 || !recolor.enabled[static_cast<std::size_t>(regiao)]) {
                continue;
            }
            const std::size_t i = indice(saida, x, y);
            const double brilho =
                (0.299 * saida.rgba[i] + 0.587 * saida.rgba[i + 1] + 0.114 * saida.rgba[i + 2]) / 255.0;
            // A white pixel gives k = 2, so a region channel of 0.3 becomes 0.6, byte 153, and
            // channels from 0.5 up saturate at 255.
            const double k = brilho / SHADE_MIDPOINT;
            const Color cor = recolor.colors[static_cast<std::size_t>(regiao)];
            saida.rgba[i] = para_byte(cor.r * k);
            saida.rgba[i + 1] = para_byte(cor.g * k);
            saida.rgba[i + 2] = para_byte(cor.b * k);
        }
    }
    return saida;
}

}  // namespace engine
