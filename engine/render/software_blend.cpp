#include "engine/render/software_blend.hpp"

#include <SDL.h>

#include <array>

namespace engine {

namespace {

unsigned multiplicar(unsigned a, unsigned b) {
    return (a * b) / 255;
}

bool canal_de_8_bits(Uint32 mascara, Uint8 deslocamento) {
    return mascara == 0 || (mascara >> deslocamento) == 0xFF;
}

}  // namespace

bool blend_fill_rects(SDL_Surface* surface, const SDL_Rect* rects, int count, const SDL_Rect& clip, std::uint8_t r,
                      std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    if (!surface || !surface->format || surface->format->BytesPerPixel != 4) {
        return false;
    }
    const SDL_PixelFormat& f = *surface->format;
    if (!canal_de_8_bits(f.Rmask, f.Rshift) || !canal_de_8_bits(f.Gmask, f.Gshift) ||
        !canal_de_8_bits(f.Bmask, f.Bshift) || !canal_de_8_bits(f.Amask, f.Ashift) || f.Rmask == 0 ||
        f.Gmask == 0 || f.Bmask == 0) {
        return false;
    }
    // SDL draws a rectangle of no width or height as one pixel wide or tall;
    // such a fill stays SDL's.
    for (int i = 0; i < count; ++i) {
        if (rects[i].w <= 0 || rects[i].h <= 0) {
            return false;
        }
    }
    // What each channel's old value becomes, already in its place in the
    // pixel: `c + v * (255 - a) / 255`, c premultiplied by opacity, and
    // opacity adding `a` when the surface keeps it. A padding byte stays 0.
    const unsigned resto = 255u - a;
    std::array<std::array<Uint32, 256>, 4> novo{};
    const unsigned cor[4] = {multiplicar(r, a), multiplicar(g, a), multiplicar(b, a), a};
    const Uint8 deslocamentos[4] = {f.Rshift, f.Gshift, f.Bshift, f.Ashift};
    const int canais = f.Amask != 0 ? 4 : 3;
    for (int k = 0; k < canais; ++k) {
        const auto i = static_cast<std::size_t>(k);
        for (unsigned v = 0; v < 256; ++v) {
            novo[i][v] = (multiplicar(resto, v) + cor[i]) << deslocamentos[i];
        }
    }
    SDL_Rect dentro{};
    const SDL_Rect superficie{0, 0, surface->w, surface->h};
    if (!SDL_IntersectRect(&clip, &superficie, &dentro)) {
        return true;
    }
    const bool travar = SDL_MUSTLOCK(surface);
    if (travar && SDL_LockSurface(surface) != 0) {
        return false;
    }
    auto* base = static_cast<Uint8*>(surface->pixels);
    const auto& nr = novo[0];
    const auto& ng = novo[1];
    const auto& nb = novo[2];
    const auto& na = novo[3];
    for (int i = 0; i < count; ++i) {
        SDL_Rect q{};
        if (!SDL_IntersectRect(&rects[i], &dentro, &q)) {
            continue;
        }
        for (int y = q.y; y < q.y + q.h; ++y) {
            auto* linha = reinterpret_cast<Uint32*>(base + static_cast<std::ptrdiff_t>(y) * surface->pitch) + q.x;
            for (int x = 0; x < q.w; ++x) {
                const Uint32 p = linha[x];
                linha[x] = nr[(p >> f.Rshift) & 0xFF] | ng[(p >> f.Gshift) & 0xFF] | nb[(p >> f.Bshift) & 0xFF] |
                           na[(p >> f.Ashift) & 0xFF];
            }
        }
    }
    if (travar) {
        SDL_UnlockSurface(surface);
    }
    return true;
}

}  // namespace engine
