/*
 * Turns hex text into bytes and bytes back into spaced hex, so that tests can state and compare
 * binary data readably.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace teste {

// Bytes written as hex pairs ("03 00 FF"), so case tables read like a dump.
inline std::vector<uint8_t> hex(std::string_view texto) {
    std::vector<uint8_t> bytes;
    // The high digit waiting for its partner, or -1 when the next digit starts a new byte.
    int alto = -1;
    for (char c : texto) {
        int v = -1;
        if (c >= '0' && c <= '9') {
            v = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            v = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            v = c - 'a' + 10;
        }
        if (v < 0) {
            // Separators don't clear a waiting digit: "0 3" still gives the one byte 03.
            continue;
        }
        if (alto < 0) {
            alto = v;
        } else {
            bytes.push_back(static_cast<uint8_t>(alto * 16 + v));
            alto = -1;
        }
    }
    // A last digit without a partner adds no byte: "03 F" gives only 03.
    return bytes;
}

inline std::string dump(const std::vector<uint8_t>& bytes) {
    static constexpr char DIGITOS[] = "0123456789ABCDEF";
    std::string texto;
    for (uint8_t b : bytes) {
        if (!texto.empty()) {
            texto += ' ';
        }
        texto += DIGITOS[b >> 4];
        texto += DIGITOS[b & 0xF];
    }
    return texto;
}

}  // namespace teste
