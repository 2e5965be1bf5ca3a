#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64_encode(std::string_view bytes);
// Strict: the length is a multiple of 4, only the alphabet, padding only at
// the end. Anything else (white space included) is empty, never a guess.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace engine
