#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/render/fonts.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Textures of drawn texts, made once per (text, face, size, outline, colours),
// so a label that keeps its text and colour costs no new texture per frame.
// A text is made in its own colours because the software renderer copies an
// untinted texture several times faster than it tints one; white textures,
// tinted when drawn, serve colours it cannot make (brighter than white).
// Entries unused for `MAX_IDLE_FRAMES` are dropped at the end of a frame, so
// changing texts (timers, damage numbers) do not pile up.
class TextCache final {
public:
    static constexpr uint64_t MAX_IDLE_FRAMES = 120;
    static constexpr uint32_t WHITE = 0xFFFFFF;  // colours as 0xRRGGBB

    struct Entry {
        SDL_Texture* fill = nullptr;
        SDL_Texture* outline = nullptr;  // null without an outline
        int width = 0;                   // of the fill
        int height = 0;
        int outline_size = 0;
        int ascent = 0;
        uint64_t last_used = 0;
    };

    TextCache(SDL_Renderer* renderer, Fonts& fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Null when there is no font or the text is empty.
    const Entry* get(std::string_view text, int size, int outline, int face = 0, uint32_t fill_rgb = WHITE,
                     uint32_t outline_rgb = WHITE);
    void end_frame();
    uint64_t created_count() const { return _created; }
    std::size_t size() const { return _entries.size(); }

private:
    SDL_Texture* _render(TTF_Font* font, const std::string& text, uint32_t rgb, int* w, int* h);
    static void _free(Entry& e);

    SDL_Renderer* _renderer;
    Fonts& _fonts;
    std::map<std::string, Entry, std::less<>> _entries;
    uint64_t _frame = 0;
    uint64_t _created = 0;
};

}  // namespace engine
