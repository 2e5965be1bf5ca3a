#include "engine/net/wire_value.hpp"

#include <cstdint>
#include <vector>

namespace engine {

namespace {

// Reads a big-endian count of `n` bytes at `p`; false when the buffer is short.
bool read_be(std::string_view in, std::size_t& pos, std::size_t n, uint64_t& out) {
    if (in.size() - pos < n) {
        return false;
    }
    out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        out = (out << 8) | static_cast<uint8_t>(in[pos + i]);
    }
    pos += n;
    return true;
}

bool skip(std::string_view in, std::size_t& pos, uint64_t n) {
    if (in.size() - pos < n) {
        return false;
    }
    pos += static_cast<std::size_t>(n);
    return true;
}

// What one leading byte opens: the bytes that follow it directly, and how many
// nested values (array items, map keys and values) come after.
struct Head {
    bool ok = true;
    bool container = false;
    uint64_t filhos = 0;
    bool mapa = false;
};

Head read_head(std::string_view in, std::size_t& pos) {
    Head h;
    const auto b = static_cast<uint8_t>(in[pos++]);
    uint64_t n = 0;
    if (b <= 0x7f || b >= 0xe0 || b == 0xc0 || b == 0xc2 || b == 0xc3) {
        return h;
    }
    if (b >= 0x80 && b <= 0x8f) {
        h.container = true;
        h.filhos = 2u * (b & 0x0fu);
        h.mapa = true;
        return h;
    }
    if (b >= 0x90 && b <= 0x9f) {
        h.container = true;
        h.filhos = b & 0x0fu;
        return h;
    }
    if (b >= 0xa0 && b <= 0xbf) {
        h.ok = skip(in, pos, b & 0x1fu);
        return h;
    }
    switch (b) {
        case 0xc4: case 0xd9: h.ok = read_be(in, pos, 1, n) && skip(in, pos, n); return h;
        case 0xc5: case 0xda: h.ok = read_be(in, pos, 2, n) && skip(in, pos, n); return h;
        case 0xc6: case 0xdb: h.ok = read_be(in, pos, 4, n) && skip(in, pos, n); return h;
        case 0xca: h.ok = skip(in, pos, 4); return h;
        case 0xcb: h.ok = skip(in, pos, 8); return h;
        case 0xcc: case 0xd0: h.ok = skip(in, pos, 1); return h;
        case 0xcd: case 0xd1: h.ok = skip(in, pos, 2); return h;
        case 0xce: case 0xd2: h.ok = skip(in, pos, 4); return h;
        case 0xcf: case 0xd3: h.ok = skip(in, pos, 8); return h;
        case 0xdc: case 0xdd: case 0xde: case 0xdf: h.container = true; break;
        default: break;
    }
    switch (b) {
        case 0xdc: h.ok = read_be(in, pos, 2, h.filhos); return h;
        case 0xdd: h.ok = read_be(in, pos, 4, h.filhos); return h;
        case 0xde: h.ok = read_be(in, pos, 2, h.filhos); h.filhos *= 2; h.mapa = true; return h;
        case 0xdf: h.ok = read_be(in, pos, 4, h.filhos); h.filhos *= 2; h.mapa = true; return h;
        default: h.ok = false; return h;  // 0xc1 and the extension types
    }
}

bool is_text_head(uint8_t b) { return (b >= 0xa0 && b <= 0xbf) || b == 0xd9 || b == 0xda || b == 0xdb; }

// One value exactly fills `in`, no deeper than `max_depth`, with text map keys.
bool well_formed(std::string_view in, std::size_t max_depth) {
    struct Nivel {
        uint64_t faltam;
        bool mapa;
        uint64_t lidos;
    };
    std::vector<Nivel> pilha;
    std::size_t pos = 0;
    uint64_t valores = 1;  // the one top-level value
    while (valores > 0 || !pilha.empty()) {
        if (!pilha.empty() && pilha.back().faltam == 0) {
            pilha.pop_back();
            continue;
        }
        if (pos >= in.size()) {
            return false;
        }
        if (!pilha.empty()) {
            Nivel& topo = pilha.back();
            if (topo.mapa && topo.lidos % 2 == 0 && !is_text_head(static_cast<uint8_t>(in[pos]))) {
                return false;
            }
            --topo.faltam;
            ++topo.lidos;
        } else {
            --valores;
        }
        const Head h = read_head(in, pos);
        if (!h.ok) {
            return false;
        }
        if (h.container) {
            // Every nested value takes at least one byte, so a count beyond the
            // bytes left is a lie told to make us reserve memory.
            if (h.filhos > in.size() - pos || pilha.size() + 1 > max_depth) {
                return false;
            }
            pilha.push_back({h.filhos, h.mapa, 0});
        }
    }
    return pos == in.size();
}

}  // namespace

std::optional<std::string> encode_wire_value(const Variant& valor) {
    try {
        std::vector<uint8_t> bytes = Variant::to_msgpack(valor);
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<Variant> decode_wire_value(std::string_view buffer, std::size_t max_depth) {
    if (buffer.empty() || !well_formed(buffer, max_depth)) {
        return std::nullopt;
    }
    Variant v = Variant::from_msgpack(buffer.begin(), buffer.end(), true, false);
    if (v.is_discarded()) {
        return std::nullopt;
    }
    return v;
}

}  // namespace engine
