#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/text_measure.hpp"

namespace engine {

// The lines of `text` ("\n" breaks always); with `max_width` > 0, words are
// moved to a new line when they would pass it, and a word wider than the
// whole line is cut between code points.
std::vector<std::string> wrap_text(std::string_view text, double max_width, TextMeasure& measure, FontFace face,
                                   int size);
// `text` cut to fit `max_width` with "…" at the end when it does not fit.
std::string ellipsize(std::string_view text, double max_width, TextMeasure& measure, FontFace face, int size);

}  // namespace engine
