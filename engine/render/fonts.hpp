#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/vector2.hpp"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class GameFs;

// The game's font at every size it is asked for, with and without an
// outline. The font file is "assets/fonts/DejaVuSans.ttf" in the game files
// when present, else DejaVu Sans from the system's fonts (fonts-dejavu-core).
// Measuring needs no window, so layout code can size text in tests; the
// dedicated server never makes one.
class Fonts final {
public:
    static constexpr const char* GAME_FONT = "assets/fonts/DejaVuSans.ttf";

    explicit Fonts(const GameFs& fs);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool is_loaded() const { return !_bytes.empty(); }
    // Null without a font file; sizes are clamped to 1..512 pixels.
    TTF_Font* get(int size, int outline = 0);
    // The natural size of one line of text; zero without a font.
    Vector2i measure(std::string_view text, int size);
    int ascent(int size);

private:
    std::string _bytes;
    std::map<std::pair<int, int>, TTF_Font*> _fonts;
    bool _ttf_started = false;
};

}  // namespace engine
