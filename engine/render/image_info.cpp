/*
 * Finds a picture's width and height in its bytes without decoding pixels. PNG is recognised by
 * its signature and first chunk; anything else is searched for an SVG root tag. Both paths give
 * nothing rather than a partial size.
 */
#include "engine/render/image_info.hpp"

#include <charconv>
#include <cstdint>
#include <string>

#include "engine/os/game_fs.hpp"

namespace engine {

namespace {

constexpr std::string_view PNG_SIGNATURE{"\x89PNG\r\n\x1a\n", 8};
constexpr std::size_t PNG_IHDR_END = 24;  // signature, chunk length and type, width, height

// Joins four bytes, highest first: 00 00 01 40 gives 320. The unsigned char casts stop bytes of
// 0x80 and above from being sign-extended over the others. The caller guarantees that `at + 3` is
// inside the view.
uint32_t ler_u32_be(std::string_view b, std::size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// The number in `attr="123"` (or 123px) inside the root <svg ...> tag.
std::optional<int> atributo_svg(std::string_view tag, std::string_view nome) {
    // The leading space keeps `width` from matching inside `stroke-width`.
    const std::string chave = " " + std::string(nome) + "=\"";
    const std::size_t at = tag.find(chave);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const char* inicio = tag.data() + at + chave.size();
    double valor = 0.0;
    const auto [fim, erro] = std::from_chars(inicio, tag.data() + tag.size(), valor);
    if (erro != std::errc{} || fim == inicio || valor <= 0.0 || valor > 1e6) {
        return std::nullopt;
    }
    // Fractions round to the nearest pixel: 24.5 becomes 25. Parsing stops at the first character
    // outside the number, so a unit such as px is ignored.
    return static_cast<int>(valor + 0.5);
}

}  // namespace

std::optional<Vector2i> image_size_from_bytes(std::string_view bytes) {
    // The length check comes first because the reads below reach byte 23. A PNG has its width at
    // offset 16 and its height at 20.
    if (bytes.size() >= PNG_IHDR_END && bytes.substr(0, PNG_SIGNATURE.size()) == PNG_SIGNATURE &&
        bytes.substr(12, 4) == "IHDR") {
        const uint32_t w = ler_u32_be(bytes, 16);
        const uint32_t h = ler_u32_be(bytes, 20);
        // Larger values would not fit the signed result.
        if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX) {
            return std::nullopt;
        }
        return Vector2i{static_cast<int>(w), static_cast<int>(h)};
    }
    const std::size_t svg = bytes.find("<svg");
    if (svg == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t fim = bytes.find('>', svg);
    // Cutting at the first `>` keeps attributes of child elements out; an unclosed tag runs to the
    // end of the bytes.
    const std::string_view tag = bytes.substr(svg, fim == std::string_view::npos ? bytes.npos : fim - svg);
    const auto w = atributo_svg(tag, "width");
    const auto h = atributo_svg(tag, "height");
    if (!w || !h) {
        return std::nullopt;
    }
    return Vector2i{*w, *h};
}

std::optional<Vector2i> read_image_size(const GameFs& fs, std::string_view game_path) {
    const std::optional<std::string> bytes = fs.read(game_path);
    if (!bytes) {
        return std::nullopt;
    }
    return image_size_from_bytes(*bytes);
}

}  // namespace engine
