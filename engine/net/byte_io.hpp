/*
 * Writes and reads integers one byte at a time, lowest byte first, so the format does not depend
 * on the machine's byte order. Wider writers and reads are built from the narrower ones, and
 * `Reader` moves its view forward as it reads.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::bytes {

// Little-endian writers and a bounds-checked reader for our own wire formats.
// The reader never reads past its input: a short read answers false and leaves
// the value as it was.
inline void put_u8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
// 0x1234 goes out as 34 12.
inline void put_u16(std::string& out, uint16_t v) {
    put_u8(out, static_cast<uint8_t>(v & 0xFF));
    put_u8(out, static_cast<uint8_t>(v >> 8));
}
inline void put_u32(std::string& out, uint32_t v) {
    put_u16(out, static_cast<uint16_t>(v & 0xFFFF));
    put_u16(out, static_cast<uint16_t>(v >> 16));
}

class Reader final {
public:
    explicit Reader(std::string_view in) : _in(in) {}

    bool u8(uint8_t& v) {
        if (_in.empty()) {
            return false;
        }
        v = static_cast<uint8_t>(_in[0]);
        _in.remove_prefix(1);
        return true;
    }
    bool u16(uint16_t& v) {
        uint8_t a = 0;
        uint8_t b = 0;
        // The size is checked first so that a lone last byte is not consumed by a read that fails.
        if (_in.size() < 2 || !u8(a) || !u8(b)) {
            return false;
        }
        v = static_cast<uint16_t>(a | (b << 8));
        return true;
    }
    bool u32(uint32_t& v) {
        uint16_t a = 0;
        uint16_t b = 0;
        if (_in.size() < 4 || !u16(a) || !u16(b)) {
            return false;
        }
        // Widened before the shift, as a uint16_t would become a signed int and could overflow.
        v = static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 16);
        return true;
    }
    bool take(std::size_t n, std::string_view& v) {
        if (_in.size() < n) {
            return false;
        }
        // A view into the input, not a copy: it lasts as long as the caller's buffer.
        v = _in.substr(0, n);
        _in.remove_prefix(n);
        return true;
    }
    bool empty() const { return _in.empty(); }
    std::string_view rest() const { return _in; }

private:
    std::string_view _in;
};

}  // namespace engine::bytes
