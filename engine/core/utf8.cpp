/*
 * Reads, cuts and changes UTF-8 text held as bytes, in a strict and a lenient way. Validation and
 * filtering go through `decode_at`, which accepts only well-formed sequences. Counting and slicing
 * go through `code_point_starts`, which looks only at the shape of the bytes and counts a broken
 * one as a character, so damaged text can still be measured and cut. Trimming, case changes and
 * control stripping work on bytes directly.
 */
#include "engine/core/utf8.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine::utf8 {

namespace {

constexpr unsigned char LATIN1_LEAD = 0xC3;    // U+00C0..U+00FF
constexpr unsigned char LOWER_FROM = 0xA0;     // à (second byte)
constexpr unsigned char LOWER_TO = 0xBE;       // þ
constexpr unsigned char DIVISION_SIGN = 0xB7;  // ÷ has no upper case
// Both cases share the lead byte and differ by this step in the second: À is C3 80, à is C3 A0.
// ASCII letters are the same distance apart.
constexpr unsigned char CASE_STEP = 0x20;
constexpr unsigned char UPPER_FROM = 0x80;         // À (second byte)
constexpr unsigned char UPPER_TO = 0x9E;           // Þ
constexpr unsigned char MULTIPLICATION_SIGN = 0x97;  // × has no lower case

// Length of the sequence starting with `lead`, or 1 when it cannot start one.
std::size_t sequence_length(unsigned char lead) {
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        return 2;
    }
    if ((lead & 0xF0) == 0xE0) {
        return 3;
    }
    if ((lead & 0xF8) == 0xF0) {
        return 4;
    }
    return 1;
}

bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The code point of the well-formed sequence at `i` and its length in bytes;
// none when the bytes there are no well-formed sequence.
std::optional<std::pair<char32_t, std::size_t>> decode_at(std::string_view text, std::size_t i) {
    constexpr uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};  // below these a form is overlong
    constexpr uint32_t LARGEST = 0x10FFFF;
    constexpr uint32_t SURROGATE_FROM = 0xD800;
    constexpr uint32_t SURROGATE_TO = 0xDFFF;
    constexpr unsigned char LEAD_BITS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t len = sequence_length(lead);
    // `sequence_length` also returns 1 for bytes that cannot lead, so those are refused here, as
    // is a sequence cut off by the end of the text.
    if ((len == 1 && lead >= 0x80) || text.size() - i < len) {
        return std::nullopt;
    }
    uint32_t cp = lead & LEAD_BITS[len];
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if (!is_continuation(c)) {
            return std::nullopt;
        }
        // Each continuation byte adds six bits: for é, C3 A9, the lead gives 3, and 3 shifted by
        // six plus 0x29 is 0xE9.
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // The bytes can have the right shape and still be refused: C0 80 decodes to 0, which needs
    // only one byte.
    if (cp < SMALLEST[len] || cp > LARGEST || (cp >= SURROGATE_FROM && cp <= SURROGATE_TO)) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<char32_t>(cp), len);
}

}  // namespace

std::optional<std::size_t> valid_length(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++n) {
        const auto sequence = decode_at(text, i);
        if (!sequence) {
            return std::nullopt;
        }
        i += sequence->second;
    }
    return n;
}

// Copies the well-formed characters that `keep` accepts, or all of them when it is null; broken
// bytes are dropped.
std::string filter(std::string_view text, bool (*keep)(char32_t code_point)) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto sequence = decode_at(text, i);
        if (!sequence) {
            ++i;  // one byte at a time, so a broken lead never swallows a good character after it
            continue;
        }
        if (!keep || keep(sequence->first)) {
            out.append(text.substr(i, sequence->second));
        }
        i += sequence->second;
    }
    return out;
}

bool is_valid(std::string_view text) {
    return valid_length(text).has_value();
}

// Gives the byte offset of each character plus the text's size as a closing entry, so character k
// spans starts[k] to starts[k + 1]. "aé" gives 0, 1, 3. An incomplete sequence advances by one
// byte, so C3 41 counts as two characters. Empty text gives just 0.
std::vector<std::size_t> code_point_starts(std::string_view text) {
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < text.size()) {
        starts.push_back(i);
        const std::size_t n = sequence_length(static_cast<unsigned char>(text[i]));
        std::size_t k = 1;
        while (k < n && i + k < text.size() && is_continuation(static_cast<unsigned char>(text[i + k]))) {
            ++k;
        }
        i += (k == n) ? n : 1;
    }
    starts.push_back(text.size());
    return starts;
}

std::size_t length(std::string_view text) {
    return code_point_starts(text).size() - 1;
}

std::string substr(std::string_view text, std::size_t from, std::size_t count) {
    const auto starts = code_point_starts(text);
    const std::size_t n = starts.size() - 1;
    // A start past the end is clamped to the closing entry and yields an empty string.
    from = std::min(from, n);
    const std::size_t to = count == std::string::npos ? n : std::min(n, from + count);
    return std::string(text.substr(starts[from], starts[to] - starts[from]));
}

std::string left(std::string_view text, std::size_t count) {
    return substr(text, 0, count);
}

// Backs up while the first byte left out is a continuation, so no character is split: "aé" limited
// to 2 bytes becomes "a". The result is a view into `text` and must not outlive its storage.
std::string_view left_bytes(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) {
        return text;
    }
    std::size_t cut = max_bytes;
    while (cut > 0 && is_continuation(static_cast<unsigned char>(text[cut]))) {
        --cut;
    }
    return text.substr(0, cut);
}

std::string_view trim(std::string_view text) {
    std::size_t from = 0;
    std::size_t to = text.size();
    while (from < to && is_blank(text[from])) {
        ++from;
    }
    while (to > from && is_blank(text[to - 1])) {
        --to;
    }
    return text.substr(from, to - from);
}

// Changes ASCII and the Latin-1 letters after C3, in place, so the byte length stays the same. ÿ
// lies past LOWER_TO and is kept, as its upper case has a different lead byte.
std::string to_upper(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - CASE_STEP);
        } else if (c == LATIN1_LEAD && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            if (d >= LOWER_FROM && d <= LOWER_TO && d != DIVISION_SIGN) {
                out[i + 1] = static_cast<char>(d - CASE_STEP);
            }
            // Steps over the second byte, since the pair has been dealt with.
            ++i;
        }
    }
    return out;
}

std::string to_lower(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + CASE_STEP);
        } else if (c == LATIN1_LEAD && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            // ß, C3 9F, lies just past this range and stays as it is.
            if (d >= UPPER_FROM && d <= UPPER_TO && d != MULTIPLICATION_SIGN) {
                out[i + 1] = static_cast<char>(d + CASE_STEP);
            }
            ++i;
        }
    }
    return out;
}

std::string strip_controls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Tabs and line breaks go too. Bytes from 0x80 up are kept, so multi-byte characters
        // survive whole.
        if (c >= 0x20 && c != 0x7F) {
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace engine::utf8
