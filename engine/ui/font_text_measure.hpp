#pragma once

#include <string_view>

#include "engine/ui/text_measure.hpp"

namespace engine {

class Fonts;

// Measures with the fonts the renderer draws with, so a client's layout
// matches its pixels. The fonts must outlive it.
class FontTextMeasure final : public TextMeasure {
public:
    explicit FontTextMeasure(Fonts& fonts) : _fonts(fonts) {}

    double width(std::string_view text, FontFace face, int size) override;
    double line_height(FontFace face, int size) override;
    double ascent(FontFace face, int size) override;
    bool load_face(FontFace face, std::string_view game_path) override;

private:
    Fonts& _fonts;
};

}  // namespace engine
