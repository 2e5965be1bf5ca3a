#pragma once

#include <string_view>

namespace engine {

// The faces the interface draws with: body text, its bold, monospace, and a
// display face for titles (the regular face until one is loaded for it).
enum class FontFace { SANS = 0, BOLD = 1, MONO = 2, TITLE = 3 };

// How wide and tall text is, for layout. The client measures with the real
// fonts; headless code (tests, the server) uses `ApproxTextMeasure`, so a
// window lays itself out the same way on every machine without a font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double width(std::string_view text, FontFace face, int size) = 0;
    virtual double line_height(FontFace face, int size) = 0;
    virtual double ascent(FontFace face, int size) = 0;
    // Makes `face` the font file at `game_path` in the game files, for
    // measuring and drawing alike. False, and the face unchanged, when the
    // file cannot be read; measures without fonts ignore it.
    virtual bool load_face(FontFace face, std::string_view game_path) {
        (void)face;
        (void)game_path;
        return false;
    }
};

// Every code point is 0.6 of the size wide, a line 1.25 sizes tall, rounded
// up to whole pixels: close enough to DejaVu Sans for layouts to look right
// and exact enough for tests to state pixels.
class ApproxTextMeasure final : public TextMeasure {
public:
    double width(std::string_view text, FontFace face, int size) override;
    double line_height(FontFace face, int size) override;
    double ascent(FontFace face, int size) override;
};

}  // namespace engine
