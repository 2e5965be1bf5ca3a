/*
 * Answers text measuring queries by forwarding each one to the renderer's fonts, with the face
 * turned into its integer index and, for the three measurements, the size placed before the face.
 */
#include "engine/ui/font_text_measure.hpp"

#include "engine/render/fonts.hpp"

namespace engine {

double FontTextMeasure::width(std::string_view text, FontFace face, int size) {
    return _fonts.measure(text, size, static_cast<int>(face)).x;
}

double FontTextMeasure::line_height(FontFace face, int size) {
    return _fonts.line_height(size, static_cast<int>(face));
}

double FontTextMeasure::ascent(FontFace face, int size) {
    return _fonts.ascent(size, static_cast<int>(face));
}

bool FontTextMeasure::load_face(FontFace face, std::string_view game_path) {
    return _fonts.load_face(static_cast<int>(face), game_path);
}

}  // namespace engine
