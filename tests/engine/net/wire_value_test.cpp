/*
 * Checks the MessagePack codec for single values: what is encoded comes back the same, and a
 * buffer that breaks a rule gives an empty optional with a reason, not an exception. Malformed
 * buffers are written byte by byte or packed with msgpack, which skips the encoder's own checks,
 * so the decoder is tested apart from encode_wire_value. Limits are given in the order depth, keys
 * in one dictionary, entries in total.
 */
#include "engine/net/wire_value.hpp"

#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(WireValue, keeps_integers_reals_bytes_and_order) {
    Variant v = Variant::object();
    v["z"] = 1;
    v["a"] = 1.0;
    v["b"] = Variant::binary({0, 255, 7});
    v["l"] = Variant::array({-5, "texto", nullptr, true, make_cell(3, -4)});
    const std::optional<std::string> bytes = encode_wire_value(v);
    ASSERT_TRUE(bytes);
    const std::optional<Variant> volta = decode_wire_value(*bytes);
    ASSERT_TRUE(volta);
    EXPECT_EQ(*volta, v);
    // Equality alone would not notice a changed number type, because 1 and 1.0 compare equal, so
    // the types are asked for one by one.
    EXPECT_TRUE((*volta)["z"].is_number_integer());
    EXPECT_TRUE((*volta)["a"].is_number_float());
    EXPECT_TRUE((*volta)["b"].is_binary());
    // z was inserted first; a dictionary sorted by key would start with a.
    EXPECT_EQ(volta->begin().key(), "z");
}

std::string aninhado(int profundidade) {
    // Every leading byte opens a list of one item and the last byte is the integer 1. Writing the
    // bytes directly gives a depth of 100000 without building, or destroying, a value that deep.
    return std::string(static_cast<std::size_t>(profundidade), '\x91') + '\x01';
}

struct Buffer {
    const char* nome;
    std::string bytes;
    bool aceito;
};

TEST(WireValue, bad_buffers_are_refusals_never_exceptions) {
    const Buffer CASOS[] = {
        {"vazio", "", false},
        {"inteiro", std::string(1, '\x05'), true},
        {"byte proibido", std::string(1, '\xc1'), false},
        {"texto cortado", std::string("\xa5") + "ab", false},
        {"sobra depois do valor", std::string("\x01\x02"), false},
        {"lista que promete mais do que tem", std::string("\xdd\x7f\xff\xff\xff") + "\x01", false},
        {"mapa com chave inteira", std::string("\x81\x01\x02"), false},
        {"mapa com chave de texto", std::string("\x81\xa1k\x02"), true},
        {"extensao", std::string("\xd4\x01\x00"), false},
        {"profundidade no limite", aninhado(31), true},
        {"profundidade acima do limite", aninhado(33), false},
        {"aninhamento enorme", aninhado(100000), false},
        {"real cortado", std::string("\xcb\x00\x00"), false},
        {"lista vazia", std::string("\x90"), true},
    };
    for (const Buffer& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(decode_wire_value(c.bytes).has_value(), c.aceito);
    }
}

std::string msgpack(const Variant& v) {
    const std::vector<uint8_t> b = Variant::to_msgpack(v);
    return std::string(b.begin(), b.end());
}

// A map of `n` pairs whose keys are all "k".
std::string chaves_repetidas(int n) {
    // Written by hand because a Variant cannot hold a key twice. The count takes two bytes, high
    // byte first: 5000 becomes 0x13 0x88, and n may not exceed 65535.
    std::string out("\xde");
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(n & 0xff);
    for (int i = 0; i < n; ++i) {
        out += "\xa1k\x01";
    }
    return out;
}

struct Limitado {
    const char* nome;
    std::string bytes;
    WireLimits limites;
    const char* motivo;  // empty when accepted
};

TEST(WireValue, limits_and_text_rules_are_checked_before_building) {
    Variant muitas = Variant::object();
    for (int i = 0; i < 100; ++i) {
        muitas["k" + std::to_string(i)] = i;
    }
    // Entries are counted over the whole value: a list holding a dictionary of 100 keys makes 1 +
    // 100 = 101, which just fits a limit of 101. A depth limit of 100000 does not lift the fixed
    // ceiling, so 65 levels are refused all the same.
    const Limitado CASOS[] = {
        {"chaves no teto", msgpack(muitas), {32, 100, 1000}, ""},
        {"chaves acima do teto", msgpack(muitas), {32, 99, 1000}, "too many keys in a dictionary"},
        {"entradas acima do teto", msgpack(Variant::array({muitas, Variant::array({1})})), {32, 100, 100},
         "too many entries"},
        {"entradas no teto", msgpack(Variant::array({muitas})), {32, 100, 101}, ""},
        {"profundidade pedida", aninhado(4), {4, 100, 100}, ""},
        {"acima da profundidade pedida", aninhado(5), {4, 100, 100}, "nested too deep"},
        {"profundidade alem do teto fixo", aninhado(65), {100000, 100, 100}, "nested too deep"},
        {"chave repetida", chaves_repetidas(2), {}, "repeated key in a dictionary"},
        {"milhares de chaves repetidas", chaves_repetidas(5000), {}, "repeated key in a dictionary"},
        {"texto invalido", msgpack("\xff"), {}, "text with invalid UTF-8"},
        {"texto invalido aninhado", msgpack(Variant::array({Variant{{"a", {"ok", "\xc0\xaf"}}}})), {},
         "text with invalid UTF-8"},
        {"chave invalida", msgpack(Variant{{"\xed\xa0\x80", 1}}), {}, "text with invalid UTF-8"},
        {"texto valido", msgpack(Variant{{"\xc3\xa7", "\xf0\x9f\x98\x80"}}), {}, ""},
    };
    for (const Limitado& c : CASOS) {
        SCOPED_TRACE(c.nome);
        std::string motivo;
        EXPECT_EQ(decode_wire_value(c.bytes, c.limites, &motivo).has_value(), std::string(c.motivo).empty());
        EXPECT_EQ(motivo, c.motivo);
    }
}

TEST(WireValue, the_encoder_never_writes_invalid_utf8_or_past_its_limits) {
    struct Caso {
        const char* nome;
        Variant valor;
        WireLimits limites;
        bool escreve;
    };
    // The last two cases pair a small value with tight limits: two keys against a limit of 1, and
    // a list within a list against a depth of 1.
    const Caso CASOS[] = {
        {"texto valido", Variant{{"nome", "Jo\xc3\xa3o"}}, {}, true},
        {"texto invalido", Variant("a\xff"), {}, false},
        {"texto invalido aninhado", Variant::array({Variant{{"x", {1, "\x80"}}}}), {}, false},
        {"chave invalida", Variant{{"\xc0\xaf", 1}}, {}, false},
        {"bytes with a subtype", Variant::binary({1, 2}, 7), {}, false},
        {"chaves demais", Variant{{"a", 1}, {"b", 2}}, {32, 1, 100}, false},
        {"fundo demais", Variant::array({Variant::array({1})}), {1, 100, 100}, false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const std::optional<std::string> b = encode_wire_value(c.valor, c.limites);
        ASSERT_EQ(b.has_value(), c.escreve);
        if (b) {
            // What the encoder writes under some limits must be readable under the same ones; an
            // empty result would also compare unequal.
            EXPECT_EQ(decode_wire_value(*b, c.limites), c.valor);
        }
    }
}

// Eleven thousand keys decode in insertion order, each once: the dictionary
// is filled in place rather than searched per key.
TEST(WireValue, a_large_dictionary_decodes_whole_and_in_order) {
    Variant grande = Variant::object();
    // Keys go in from k11000 down to k1, so an order sorted by key would begin with k1 and be
    // noticed.
    for (int i = 11000; i > 0; --i) {
        grande["k" + std::to_string(i)] = i;
    }
    const std::optional<Variant> volta = decode_wire_value(msgpack(grande));
    ASSERT_TRUE(volta);
    ASSERT_EQ(volta->size(), 11000u);
    EXPECT_EQ(volta->begin().key(), "k11000");
    EXPECT_EQ(*volta, grande);
}

TEST(WireValue, the_leading_text_is_read_without_decoding_the_rest) {
    EXPECT_EQ(wire_leading_text(msgpack(Variant::array({"pedir", 1}))), "pedir");
    // The list promises two items and the second is a byte MessagePack never uses, yet the name is
    // found. By contrast, a list with no first item, or a text cut short, gives nothing.
    EXPECT_EQ(wire_leading_text(std::string("\x92\xa3" "abc\xc1")), "abc");  // the rest is never read
    EXPECT_FALSE(wire_leading_text(msgpack(Variant::array({1, "pedir"}))));
    EXPECT_FALSE(wire_leading_text(msgpack(Variant::array())));
    EXPECT_FALSE(wire_leading_text(msgpack("pedir")));
    EXPECT_FALSE(wire_leading_text(std::string("\x91\xa5" "ab")));
    EXPECT_FALSE(wire_leading_text(std::string("\x91")));
    EXPECT_FALSE(wire_leading_text(""));
}

}  // namespace
}  // namespace engine
