/*
 * Looks up a drawn text by a string key and makes its textures through SDL_ttf on the first
 * request. Each lookup stamps the entry with the current frame number, and `end_frame` drops
 * entries by that stamp before it advances the number, so it belongs once at the end of each
 * frame. The cache owns the textures, so it has to be destroyed before the SDL renderer.
 */
#include "engine/render/text_cache.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

TextCache::TextCache(SDL_Renderer* renderer, Fonts& fonts) : _renderer(renderer), _fonts(fonts) {}

TextCache::~TextCache() {
    for (auto& [chave, e] : _entries) {
        _free(e);
    }
}

void TextCache::_free(Entry& e) {
    if (e.fill) {
        SDL_DestroyTexture(e.fill);
    }
    if (e.outline) {
        SDL_DestroyTexture(e.outline);
    }
    e = {};
}

SDL_Texture* TextCache::_render(TTF_Font* font, const std::string& text, uint32_t rgb, int* w, int* h) {
    // Each cast keeps the low byte of its shift: 0xFF8000 gives 255, 128, 0.
    const SDL_Color cor{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb), 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), cor);
    if (!s) {
        return nullptr;
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, s);
    *w = s->w;
    *h = s->h;
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        ++_created;
    }
    return t;
}

const TextCache::Entry* TextCache::get(std::string_view text, int size, int outline, int face, uint32_t fill_rgb,
                                       uint32_t outline_rgb) {
    if (text.empty()) {
        return nullptr;
    }
    outline = std::max(outline, 0);
    fill_rgb &= WHITE;
    // Without an outline its colour is fixed, so requests that differ just in that colour share
    // one entry.
    outline_rgb = outline > 0 ? outline_rgb & WHITE : WHITE;
    // The text goes last, so a '|' inside it cannot be taken for a separator.
    std::string chave = std::to_string(face) + '|' + std::to_string(size) + '|' + std::to_string(outline) + '|' +
                        std::to_string(fill_rgb) + '|' + std::to_string(outline_rgb) + '|';
    chave += text;
    if (auto it = _entries.find(chave); it != _entries.end()) {
        it->second.last_used = _frame;
        return it->second.fill ? &it->second : nullptr;
    }
    Entry e;
    e.last_used = _frame;
    const std::string texto(text);
    if (TTF_Font* f = _fonts.get(size, 0, face)) {
        e.fill = _render(f, texto, fill_rgb, &e.width, &e.height);
        e.ascent = TTF_FontAscent(f);
    }
    if (e.fill && outline > 0) {
        if (TTF_Font* contorno = _fonts.get(size, outline, face)) {
            int w = 0;
            int h = 0;
            e.outline = _render(contorno, texto, outline_rgb, &w, &h);
            e.outline_size = outline;
        }
    }
    // A text that failed is stored too, with a null fill, and is not tried again while its entry
    // lives. Map nodes do not move, so the pointer returned holds until the entry is dropped.
    const Entry& guardada = _entries.emplace(std::move(chave), e).first->second;
    return guardada.fill ? &guardada : nullptr;
}

void TextCache::end_frame() {
    for (auto it = _entries.begin(); it != _entries.end();) {
        // An entry last used on frame 10 survives the end of frame 130 and goes at the end of 131.
        if (_frame - it->second.last_used > MAX_IDLE_FRAMES) {
            _free(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
    ++_frame;
}

}  // namespace engine
