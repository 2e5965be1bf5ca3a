/*
 * Estimates text metrics from the code point count and the size, ignoring the face: at size 14,
 * ten code points are 84 wide and a line is 18 tall.
 */
#include "engine/ui/text_measure.hpp"

#include <cmath>

#include "engine/core/utf8.hpp"

namespace engine {

namespace {

constexpr double ADVANCE = 0.6;
constexpr double LINE = 1.25;
constexpr double ASCENT = 0.95;

}  // namespace

double ApproxTextMeasure::width(std::string_view text, FontFace, int size) {
    return std::ceil(static_cast<double>(utf8::length(text)) * size * ADVANCE);
}

double ApproxTextMeasure::line_height(FontFace, int size) {
    return std::ceil(size * LINE);
}

double ApproxTextMeasure::ascent(FontFace, int size) {
    return std::ceil(size * ASCENT);
}

}  // namespace engine
