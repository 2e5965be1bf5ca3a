/*
 * Turns Variants into MessagePack bytes and back, within the caller's limits on depth, keys and
 * entries. Decoding takes two passes over the same buffer: `well_formed` walks it and checks its
 * shape, then `build` reads it again from the start and creates the value. Both passes parse
 * through `read_head`, so they agree on where each value begins, and `build` can leave out the
 * checks already made. Encoding mirrors this: `fits` applies the limits to the value in memory
 * before the library writes it. The first refusal ends the work and leaves its reason in `motivo`.
 */
#include "engine/net/wire_value.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/utf8.hpp"

namespace engine {

namespace {

void refuse(std::string* motivo, const char* porque) {
    if (motivo) {
        *motivo = porque;
    }
}

enum class Forma { NADA, BOOL, UINT, INT, F32, F64, TEXTO, BYTES, LISTA, MAPA };

// One leading byte and what it carries directly: an integer's value, a
// text's or byte array's bytes (views into the buffer), or the count of
// items (lists) or pairs (maps) that follow.
struct Head {
    // Stays false unless a reader sets it, so a default Head stands for an unreadable value.
    bool ok = false;
    Forma forma = Forma::NADA;
    // Holds unsigned integers, booleans as 0 or 1, byte lengths and counts; the value of an INT is
    // read from `i` instead.
    uint64_t n = 0;
    int64_t i = 0;
    std::string_view dados;
};

// Reads a big-endian number of `n` bytes; false when the buffer is short.
bool read_be(std::string_view in, std::size_t& pos, std::size_t n, uint64_t& out) {
    // Callers keep `pos` within the buffer, so this subtraction cannot wrap; testing `pos + n`
    // against the size could overflow.
    if (in.size() - pos < n) {
        return false;
    }
    out = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Bytes 0x01 0x2c give 1, then (1 << 8) | 0x2c = 300. The cast to uint8_t keeps a negative
        // char from spreading its sign over the higher bits.
        out = (out << 8) | static_cast<uint8_t>(in[pos + k]);
    }
    pos += n;
    return true;
}

// Compares the full 64-bit `n` before narrowing it. `out` is a view into the buffer, not a copy,
// and `pos` moves only on success.
bool take(std::string_view in, std::size_t& pos, uint64_t n, std::string_view& out) {
    if (in.size() - pos < n) {
        return false;
    }
    out = in.substr(pos, static_cast<std::size_t>(n));
    pos += static_cast<std::size_t>(n);
    return true;
}

// Reads a length of `largura` bytes, then that many bytes of content: d9 03 61 62 63 gives n = 3
// and the text "abc". The && matters, since `take` needs the length that `read_be` has just
// stored.
Head sized(Forma forma, std::string_view in, std::size_t& pos, std::size_t largura) {
    Head h;
    h.forma = forma;
    h.ok = read_be(in, pos, largura, h.n) && take(in, pos, h.n, h.dados);
    return h;
}

// Reads the number alone. For a list or map, `pos` ends at the first child, which the caller has
// still to read.
Head counted(Forma forma, std::string_view in, std::size_t& pos, std::size_t largura) {
    Head h;
    h.forma = forma;
    h.ok = read_be(in, pos, largura, h.n);
    return h;
}

// Keeps the raw bytes of a real; `real_of` turns them into a number later.
Head fixed(Forma forma, std::string_view in, std::size_t& pos, std::size_t largura) {
    Head h;
    h.forma = forma;
    h.ok = take(in, pos, largura, h.dados);
    return h;
}

Head signed_int(std::string_view in, std::size_t& pos, std::size_t largura) {
    Head h = counted(Forma::INT, in, pos, largura);
    // Moves the number's sign bit up to bit 63, so the arithmetic shift back copies it downwards.
    // One byte 0xff is shifted by 56 each way and comes out as -1, not 255.
    const unsigned desloca = static_cast<unsigned>(64 - 8 * largura);
    h.i = static_cast<int64_t>(h.n << desloca) >> desloca;
    return h;
}

Head immediate(Forma forma, uint64_t n) {
    Head h;
    h.ok = true;
    h.forma = forma;
    h.n = n;
    return h;
}

// Never reads past the buffer; `pos` must be inside it.
Head read_head(std::string_view in, std::size_t& pos) {
    const auto b = static_cast<uint8_t>(in[pos++]);
    if (b <= 0x7f) {
        return immediate(Forma::UINT, b);
    }
    // One-byte negatives: 0xe0 is -32 and 0xff is -1.
    if (b >= 0xe0) {
        Head h = immediate(Forma::INT, 0);
        h.i = static_cast<int8_t>(b);
        return h;
    }
    // The next three tests rely on their ascending order, each taking the range above the previous
    // one. The low bits hold the size: 0x82 is a map of 2 pairs, 0x93 a list of 3 items, 0xa3 a
    // text of 3 bytes.
    if (b <= 0x8f) {
        return immediate(Forma::MAPA, b & 0x0fu);
    }
    if (b <= 0x9f) {
        return immediate(Forma::LISTA, b & 0x0fu);
    }
    if (b <= 0xbf) {
        Head h = immediate(Forma::TEXTO, b & 0x1fu);
        h.ok = take(in, pos, h.n, h.dados);
        return h;
    }
    switch (b) {
        case 0xc0: return immediate(Forma::NADA, 0);
        case 0xc2: return immediate(Forma::BOOL, 0);
        case 0xc3: return immediate(Forma::BOOL, 1);
        case 0xc4: return sized(Forma::BYTES, in, pos, 1);
        case 0xc5: return sized(Forma::BYTES, in, pos, 2);
        case 0xc6: return sized(Forma::BYTES, in, pos, 4);
        case 0xca: return fixed(Forma::F32, in, pos, 4);
        case 0xcb: return fixed(Forma::F64, in, pos, 8);
        case 0xcc: return counted(Forma::UINT, in, pos, 1);
        case 0xcd: return counted(Forma::UINT, in, pos, 2);
        case 0xce: return counted(Forma::UINT, in, pos, 4);
        case 0xcf: return counted(Forma::UINT, in, pos, 8);
        case 0xd0: return signed_int(in, pos, 1);
        case 0xd1: return signed_int(in, pos, 2);
        case 0xd2: return signed_int(in, pos, 4);
        case 0xd3: return signed_int(in, pos, 8);
        case 0xd9: return sized(Forma::TEXTO, in, pos, 1);
        case 0xda: return sized(Forma::TEXTO, in, pos, 2);
        case 0xdb: return sized(Forma::TEXTO, in, pos, 4);
        case 0xdc: return counted(Forma::LISTA, in, pos, 2);
        case 0xdd: return counted(Forma::LISTA, in, pos, 4);
        case 0xde: return counted(Forma::MAPA, in, pos, 2);
        case 0xdf: return counted(Forma::MAPA, in, pos, 4);
        default: return {};  // 0xc1 and the extension types
    }
}

bool is_container(Forma f) { return f == Forma::LISTA || f == Forma::MAPA; }

// One value exactly fills `in` and keeps to `limits`, with every text valid
// UTF-8 and every map key a text. Walks without recursion and builds nothing.
bool well_formed(std::string_view in, const WireLimits& limits, std::string* motivo) {
    struct Nivel {
        uint64_t faltam;  // values still to read at this level (a map's keys and values both count)
        bool mapa;
    };
    const std::size_t profundidade = std::min(limits.max_depth, MAX_NESTING);
    std::vector<Nivel> pilha;
    std::size_t pos = 0;
    uint64_t entradas = 0;
    bool raiz_lida = false;
    // Ends once the root has been read and each level it opened has been closed.
    while (!raiz_lida || !pilha.empty()) {
        // An empty container is pushed with 0 left and closed here on the next turn.
        if (!pilha.empty() && pilha.back().faltam == 0) {
            pilha.pop_back();
            continue;
        }
        if (pos >= in.size()) {
            refuse(motivo, "truncated value");
            return false;
        }
        bool chave = false;
        if (pilha.empty()) {
            raiz_lida = true;
        } else {
            // Keys fall on even counts: a map of 2 pairs starts at 4, so its keys are read at 4
            // and 2 and its values at 3 and 1.
            chave = pilha.back().mapa && pilha.back().faltam % 2 == 0;
            // Counted off now, because a container pushed below becomes the new `back()`.
            --pilha.back().faltam;
        }
        const Head h = read_head(in, pos);
        if (!h.ok) {
            refuse(motivo, "unreadable value");
            return false;
        }
        if (chave && h.forma != Forma::TEXTO) {
            refuse(motivo, "key that is not a text");
            return false;
        }
        // Covers keys as well as values, since a key has just been shown to be a text.
        if (h.forma == Forma::TEXTO && !utf8::is_valid(h.dados)) {
            refuse(motivo, "text with invalid UTF-8");
            return false;
        }
        if (!is_container(h.forma)) {
            continue;
        }
        const bool mapa = h.forma == Forma::MAPA;
        // Every nested value takes at least one byte, so a count beyond the
        // bytes left is a lie told to make us reserve memory.
        const uint64_t filhos = mapa ? 2 * h.n : h.n;
        if (filhos > in.size() - pos) {
            refuse(motivo, "count larger than the value");
            return false;
        }
        // A root container is level 1, so a depth limit of 0 admits only plain values.
        if (pilha.size() + 1 > profundidade) {
            refuse(motivo, "nested too deep");
            return false;
        }
        if (mapa && h.n > limits.max_keys) {
            refuse(motivo, "too many keys in a dictionary");
            return false;
        }
        // A map adds its pairs, not its keys and values separately: a list of two maps with 3 keys
        // each counts 2 + 3 + 3 = 8.
        entradas += h.n;
        if (entradas > limits.max_entries) {
            refuse(motivo, "too many entries");
            return false;
        }
        pilha.push_back({filhos, mapa});
    }
    if (pos != in.size()) {
        refuse(motivo, "bytes after the value");
        return false;
    }
    return true;
}

// Joins the big-endian bytes into an integer of the same bits, then copies those into a floating
// type, so the result does not depend on the machine's byte order. A 32-bit real widens to double
// without loss.
double real_of(const Head& h) {
    uint64_t bits = 0;
    for (char c : h.dados) {
        bits = (bits << 8) | static_cast<uint8_t>(c);
    }
    if (h.forma == Forma::F32) {
        const auto b32 = static_cast<uint32_t>(bits);
        float f = 0;
        std::memcpy(&f, &b32, sizeof f);
        return f;
    }
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Builds one value of a buffer `well_formed` accepted; recursion is bounded
// by the depth it checked. Dictionaries are filled in place, with a set of
// their keys, so building is linear: inserting through the ordered map would
// search it once per key. A repeated key is the one refusal left.
bool build(std::string_view in, std::size_t& pos, Variant& out, std::string* motivo) {
    // `ok` needs no test here: the same bytes passed through `read_head` in `well_formed`.
    const Head h = read_head(in, pos);
    switch (h.forma) {
        case Forma::NADA: out = nullptr; return true;
        case Forma::BOOL: out = h.n != 0; return true;
        case Forma::UINT: out = h.n; return true;
        case Forma::INT: out = h.i; return true;
        case Forma::F32:
        case Forma::F64: out = real_of(h); return true;
        case Forma::TEXTO: out = std::string(h.dados); return true;
        case Forma::BYTES: out = Variant::binary(std::vector<uint8_t>(h.dados.begin(), h.dados.end())); return true;
        case Forma::LISTA: {
            out = Variant::array();
            auto& itens = out.get_ref<Variant::array_t&>();
            // Sized once before the loop, so the references to the items stay valid while nested
            // calls fill them.
            itens.resize(static_cast<std::size_t>(h.n));
            for (Variant& item : itens) {
                if (!build(in, pos, item, motivo)) {
                    return false;
                }
            }
            return true;
        }
        case Forma::MAPA: {
            out = Variant::object();
            out.get_ref<Variant::object_t&>().reserve(static_cast<std::size_t>(h.n));
            // The set holds views into `in`, which outlives it, so keys are not copied just to be
            // compared.
            std::unordered_set<std::string_view> vistas;
            vistas.reserve(static_cast<std::size_t>(h.n));
            for (uint64_t k = 0; k < h.n; ++k) {
                // Read directly instead of through `build`, as `well_formed` has established that
                // each key is a text.
                const Head chave = read_head(in, pos);
                if (!vistas.insert(chave.dados).second) {
                    refuse(motivo, "repeated key in a dictionary");
                    return false;
                }
                Variant valor;
                if (!build(in, pos, valor, motivo)) {
                    return false;
                }
                append_new_field(out, std::string(chave.dados), std::move(valor));
            }
            return true;
        }
    }
    return false;
}

// The encoder's side of `well_formed`: the same limits and UTF-8 rule over a
// value built in memory, walked without recursion.
bool fits(const Variant& valor, const WireLimits& limits, std::string* motivo) {
    const std::size_t profundidade = std::min(limits.max_depth, MAX_NESTING);
    // Pairs each value still to visit with the number of containers around it; the root has 0. The
    // pointers hold because `valor` is not changed during the walk.
    std::vector<std::pair<const Variant*, std::size_t>> pilha{{&valor, 0}};
    uint64_t entradas = 0;
    while (!pilha.empty()) {
        // The pair is copied out, since `pop_back` destroys the original.
        const auto [v, nivel] = pilha.back();
        pilha.pop_back();
        if (v->is_string() && !utf8::is_valid(v->get_ref<const std::string&>())) {
            refuse(motivo, "text with invalid UTF-8");
            return false;
        }
        // MessagePack writes a subtype as an extension type, which `read_head` does not accept, so
        // the receiver would refuse it.
        if (v->is_binary() && v->get_binary().has_subtype()) {
            refuse(motivo, "bytes with a subtype");
            return false;
        }
        if (!v->is_structured()) {
            continue;
        }
        if (nivel + 1 > profundidade) {
            refuse(motivo, "nested too deep");
            return false;
        }
        if (v->is_object() && v->size() > limits.max_keys) {
            refuse(motivo, "too many keys in a dictionary");
            return false;
        }
        entradas += v->size();
        if (entradas > limits.max_entries) {
            refuse(motivo, "too many entries");
            return false;
        }
        for (auto it = v->begin(); it != v->end(); ++it) {
            if (v->is_object() && !utf8::is_valid(it.key())) {
                refuse(motivo, "key with invalid UTF-8");
                return false;
            }
            pilha.emplace_back(&*it, nivel + 1);
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> encode_wire_value(const Variant& valor, const WireLimits& limits, std::string* motivo) {
    if (!fits(valor, limits, motivo)) {
        return std::nullopt;
    }
    try {
        std::vector<uint8_t> bytes = Variant::to_msgpack(valor);
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        // Turns a library exception into an ordinary refusal, so callers have one kind of failure
        // to handle.
        refuse(motivo, "value with no wire form");
        return std::nullopt;
    }
}

std::optional<Variant> decode_wire_value(std::string_view buffer, const WireLimits& limits, std::string* motivo) {
    if (buffer.empty()) {
        refuse(motivo, "empty value");
        return std::nullopt;
    }
    if (!well_formed(buffer, limits, motivo)) {
        return std::nullopt;
    }
    Variant v;
    // The second pass starts again at byte 0. If it refuses a repeated key, the half-built `v` is
    // dropped.
    std::size_t pos = 0;
    if (!build(buffer, pos, v, motivo)) {
        return std::nullopt;
    }
    return v;
}

// The result is a view into `buffer` and lasts only as long as those bytes. For 92 a3 66 6f 6f 01
// it is "foo", and the 01 is left unread. Limits and UTF-8 are left to `decode_wire_value`.
std::optional<std::string_view> wire_leading_text(std::string_view buffer) {
    std::size_t pos = 0;
    if (buffer.empty()) {
        return std::nullopt;
    }
    const Head lista = read_head(buffer, pos);
    // `read_head` needs at least one byte at `pos`, so a list header that ends the buffer stops
    // here.
    if (!lista.ok || lista.forma != Forma::LISTA || lista.n == 0 || pos >= buffer.size()) {
        return std::nullopt;
    }
    const Head nome = read_head(buffer, pos);
    if (!nome.ok || nome.forma != Forma::TEXTO) {
        return std::nullopt;
    }
    return nome.dados;
}

}  // namespace engine
