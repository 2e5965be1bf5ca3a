#pragma once

#include <string_view>

namespace engine {

// The three faces the interface draws with.
enum class FontFace { SANS = 0, BOLD = 1, MONO = 2 };

// How wide and tall text is, for layout. The client measures with the real
// fonts; headless code (tests, the server) uses `ApproxTextMeasure`, so a
// window lays itself out the same way on every machine without a font.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual double width(std::string_view text, FontFace face, int size) = 0;
    virtual double line_height(FontFace face, int size) = 0;
    virtual double ascent(FontFace face, int size) = 0;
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
