/*
 * Turns decoded pictures into SDL textures and keeps them in one map until they are replaced or
 * the cache is destroyed. Plain pictures are keyed by path, recoloured ones by a composed string
 * and in-memory ones by the caller's key, so the three kinds share one set of names. New entries
 * come from `_make`, and a failed one is stored with a null texture, so the lookups do not try it
 * again.
 */
#include "engine/render/texture_cache.hpp"

#include <SDL.h>

#include <cmath>

#include "engine/core/log.hpp"

namespace engine {

namespace {

// A key that names every input of a recolour, 8-bit colours being all the
// precision a picture keeps.
std::string chave_recolor(std::string_view path, const Recolor& r) {
    // Path "a.png", mask "m.png" and a first region enabled at (1, 0.5, 0) give a key that begins
    // "a.png|m.png|255,128,0,"; a disabled region adds "|-".
    std::string k(path);
    k += '|';
    k += r.mask;
    for (std::size_t i = 0; i < Recolor::REGIONS; ++i) {
        k += '|';
        if (!r.enabled[i]) {
            k += '-';
            continue;
        }
        const Color c = r.colors[i];
        for (float v : {c.r, c.g, c.b}) {
            k += std::to_string(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            k += ',';
        }
    }
    return k;
}

}  // namespace

SDL_Texture* make_texture(SDL_Renderer* renderer, const PixelBuffer& pixels) {
    SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pixels.width,
                                       pixels.height);
    // The last argument is the row length in bytes, 4 per pixel, so rows must be packed. SDL gets
    // no buffer length: `rgba` has to hold width × height × 4 bytes.
    if (!t || SDL_UpdateTexture(t, nullptr, pixels.rgba.data(), pixels.width * 4) != 0) {
        Log::warning(std::string("Render: cannot make a texture: ") + SDL_GetError());
        if (t) {
            SDL_DestroyTexture(t);
        }
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return t;
}

TextureCache::TextureCache(SDL_Renderer* renderer, ImageStore& images) : _renderer(renderer), _images(images) {}

TextureCache::~TextureCache() {
    for (auto& [chave, e] : _entries) {
        if (e.texture) {
            SDL_DestroyTexture(e.texture);
        }
    }
}

TextureCache::Entry TextureCache::_make(const PixelBuffer* pixels) {
    Entry e;
    if (!pixels || pixels->width <= 0 || pixels->height <= 0) {
        return e;
    }
    e.texture = make_texture(_renderer, *pixels);
    if (e.texture) {
        e.width = pixels->width;
        e.height = pixels->height;
        e.opaque = true;
        // Index 3 is the first pixel's alpha; the scan stops at the first one below 255.
        for (std::size_t i = 3; i < pixels->rgba.size() && e.opaque; i += 4) {
            e.opaque = pixels->rgba[i] == 255;
        }
        ++_created;
    }
    return e;
}

const TextureCache::Entry& TextureCache::get(std::string_view game_path) {
    if (auto it = _entries.find(game_path); it != _entries.end()) {
        return it->second;
    }
    // References into the map survive later insertions, so one stays valid until `put` replaces
    // that key.
    return _entries.emplace(std::string(game_path), _make(_images.get(game_path))).first->second;
}

const TextureCache::Entry& TextureCache::get_recolored(std::string_view game_path, const Recolor& recolor) {
    if (!recolor.is_active()) {
        return get(game_path);
    }
    const std::string chave = chave_recolor(game_path, recolor);
    if (auto it = _entries.find(chave); it != _entries.end()) {
        return it->second;
    }
    const PixelBuffer* imagem = _images.get(game_path);
    const PixelBuffer* mascara = _images.get(recolor.mask);
    // Nothing is stored under the recolour key here, so a later call takes this path again.
    if (!imagem || !mascara) {
        return get(game_path);  // both reads are remembered, so this stays cheap
    }
    // The painted pixels can be a local: `_make` uploads them into the texture before it returns.
    const PixelBuffer pintada = recolor_pixels(*imagem, *mascara, recolor);
    return _entries.emplace(chave, _make(&pintada)).first->second;
}

// On a hit `pixels` is not looked at, so changed content needs another key or `put`.
const TextureCache::Entry& TextureCache::get_or_put(const std::string& key, const PixelBuffer& pixels) {
    if (auto it = _entries.find(key); it != _entries.end()) {
        return it->second;
    }
    return _entries.emplace(key, _make(&pixels)).first->second;
}

const TextureCache::Entry& TextureCache::put(const std::string& key, const PixelBuffer& pixels) {
    if (auto it = _entries.find(key); it != _entries.end()) {
        // The entry holds the sole owning pointer, so the texture is destroyed before the erase.
        // References handed out earlier for this key end here.
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
        }
        _entries.erase(it);
    }
    return _entries.emplace(key, _make(&pixels)).first->second;
}

}  // namespace engine
