#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/render/draw_command.hpp"

namespace engine {

// A picture in memory, 8-bit RGBA per pixel in that byte order, rows top to
// bottom with no padding. The CPU side of drawing: outfit recolours are
// computed on it, pixel opacity is read from it, the art tools draw into it.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    PixelBuffer() = default;
    PixelBuffer(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0) {}

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Transparent black outside the picture.
    Color get_pixel(int x, int y) const;
    // Does nothing outside the picture.
    void set_pixel(int x, int y, Color c);
    // 0 outside the picture, so a point on the far edge reads as outside.
    double alpha_at(int x, int y) const;
};

// The region (0 to 3) a mask pixel names, or -1: red, green, blue and yellow
// mark regions 1 to 4; a pixel under half opacity or of another colour marks none.
int mask_region(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// The outfit recolour of `picture` by `mask` (laid over it from the top-left
// corner; pixels beyond the mask keep their colours): each pixel in an
// enabled region takes the region's colour scaled by the pixel's brightness
// over `SHADE_MIDPOINT` (so a mid-grey shows the colour itself, lighter and
// darker greys its highlights and shadows), keeping its own opacity.
constexpr double SHADE_MIDPOINT = 0.5;
PixelBuffer recolor_pixels(const PixelBuffer& picture, const PixelBuffer& mask, const Recolor& recolor);

}  // namespace engine
