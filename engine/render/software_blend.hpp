#pragma once

#include <cstdint>

struct SDL_Rect;
struct SDL_Surface;

namespace engine {

// One translucent colour blended over rectangles of a 32-bit surface in
// place, giving to the bit what SDL's software renderer gives for a blended
// fill of the same rectangles (colour premultiplied by opacity, each channel
// kept as `c + dst * (255 - a) / 255` in integers, padding bits cleared). The
// software renderer spends about 3 ns a pixel on such a fill; a modal
// window's shade over the whole screen is a million of them a frame, and a
// lookup per channel does it several times faster. The rectangles are in the
// surface's pixels and are clipped to `clip` and the surface. False, with
// nothing drawn, when the surface is not 4 bytes a pixel with 8-bit channels
// or a rectangle is empty (SDL draws those a pixel across).
bool blend_fill_rects(SDL_Surface* surface, const SDL_Rect* rects, int count, const SDL_Rect& clip, std::uint8_t r,
                      std::uint8_t g, std::uint8_t b, std::uint8_t a);

}  // namespace engine
