#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/core/vector2.hpp"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class GameFs;

// The game's fonts in four faces (0 regular, 1 bold, 2 monospace, 3 title) at
// every size they are asked for, with and without an outline. Each face
// starts as its DejaVu file under "assets/fonts/" in the game files when
// present, else from the system's fonts (fonts-dejavu-core); `load_face`
// replaces a face by any font file of the game files. A face that is missing
// falls back to the regular one.
// Measuring needs no window, so layout code can size text in tests; the
// dedicated server never makes one.
class Fonts final {
public:
    static constexpr int FACES = 4;

    explicit Fonts(const GameFs& fs);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    bool is_loaded() const { return !_bytes[0].empty(); }
    // False, and the face as it was, when the file cannot be read or is no
    // font. Meant for start-up: texts already drawn keep their pictures until
    // the text cache drops them.
    bool load_face(int face, std::string_view game_path);
    // Null without a font file; sizes are clamped to 1..512 pixels.
    TTF_Font* get(int size, int outline = 0, int face = 0);
    // The natural size of one line of text; zero without a font.
    Vector2i measure(std::string_view text, int size, int face = 0);
    int ascent(int size, int face = 0);
    int line_height(int size, int face = 0);

private:
    const GameFs& _fs;
    std::string _bytes[FACES];
    std::map<std::tuple<int, int, int>, TTF_Font*> _fonts;  // face, size, outline
    bool _ttf_started = false;
};

}  // namespace engine
