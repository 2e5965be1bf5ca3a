#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <optional>

// The one place that knows UTF-8: the controls, the wire decoder, the
// transport's text caps and the formatter all count and cut through it.
namespace engine::utf8 {

// Strict: well-formed UTF-8 only (no overlong forms, no surrogates, nothing
// above U+10FFFF). The length in code points, or empty for anything else;
// what outside input is checked with.
std::optional<std::size_t> valid_length(std::string_view text);
bool is_valid(std::string_view text);
// The well-formed code points of `text` that `keep` accepts (all of them for
// null), in order. Malformed bytes are dropped one by one, so what comes out
// is always valid UTF-8 and a broken sequence never takes a good character
// with it.
std::string filter(std::string_view text, bool (*keep)(char32_t code_point));

// Lenient, for text already inside the program. Byte offsets of every code point start in `text`, plus the end: a caret at
// code point i sits at byte `starts[i]`. Invalid bytes count as one code point
// each, so a damaged text still edits without losing bytes elsewhere.
std::vector<std::size_t> code_point_starts(std::string_view text);
std::size_t length(std::string_view text);
// The code points [from, from + count) of `text`, clamped to its length.
std::string substr(std::string_view text, std::size_t from, std::size_t count = std::string::npos);
// The first `count` code points.
std::string left(std::string_view text, std::size_t count);
// The longest start of `text` of at most `max_bytes` bytes that ends on a
// whole code point.
std::string_view left_bytes(std::string_view text, std::size_t max_bytes);
// `text` without the ASCII blanks (space, tab, new lines) at either end.
std::string_view trim(std::string_view text);
// Upper case of ASCII and of the Latin-1 letters (the accents of Portuguese
// and Spanish: á → Á, ç → Ç, ñ → Ñ); any other code point is kept.
std::string to_upper(std::string_view text);
// The same letters back to lower case.
std::string to_lower(std::string_view text);
// `text` without control characters (new lines, tabs, escapes): what a
// one-line field accepts from typing or pasting.
std::string strip_controls(std::string_view text);

}  // namespace engine::utf8
