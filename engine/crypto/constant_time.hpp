#pragma once

#include <string_view>

namespace engine {

// Whether two secrets (digests, tokens) are equal, taking the same time
// whatever bytes differ, so a timing cannot reveal how much of a guess was
// right. Texts of different lengths never match; only the length shows.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace engine
