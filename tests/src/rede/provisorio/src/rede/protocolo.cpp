/*
 * Packs an intention into six bytes (version, type, then two 16-bit values, low byte first) and
 * unpacks intentions and nine-byte frame headers. Input whose size or version does not match gives
 * an empty object, not an error.
 */
#include "src/rede/protocolo.hpp"

Protocolo::Bytes Protocolo::empacotar_intencao(Intencao tipo, int64_t alvo_x, int64_t alvo_y) {
    if (tipo == ATACAR) {
        if (alvo_x < 0 || alvo_x > 0xFFFFFFFFll) {
            return {};
        }
        // An attack carries one 32-bit value split over both fields, so the caller's alvo_y is
        // discarded: 0x00012345 travels as x = 0x2345 and y = 1.
        alvo_y = alvo_x >> 16;
    }
    const auto x = static_cast<uint16_t>(alvo_x & 0xFFFF);
    const auto y = static_cast<uint16_t>(alvo_y & 0xFFFF);
    return {VERSAO, static_cast<uint8_t>(tipo), static_cast<uint8_t>(x & 0xFF), static_cast<uint8_t>(x >> 8),
            static_cast<uint8_t>(y & 0xFF), static_cast<uint8_t>(y >> 8)};
}

engine::Variant Protocolo::desempacotar_intencao(std::span<const uint8_t> b) {
    if (b.size() != BYTES_POR_INTENCAO || b[0] != VERSAO || b[1] > PARAR) {
        return engine::Variant::object();
    }
    const auto x = static_cast<int16_t>(b[2] | (b[3] << 8));
    const auto y = static_cast<int16_t>(b[4] | (b[5] << 8));
    return {{"tipo", b[1]}, {"x", x}, {"y", y}};
}

engine::Variant Protocolo::desempacotar_quadro(std::span<const uint8_t> b) {
    if (b.size() != 9 || b[0] != VERSAO) {
        return engine::Variant::object();
    }
    const uint32_t tique = b[1] | (b[2] << 8) | (b[3] << 16) | (static_cast<uint32_t>(b[4]) << 24);
    return {{"tique", tique}, {"entidades", engine::Variant::array()}, {"sumiram", engine::Variant::array()}};
}
