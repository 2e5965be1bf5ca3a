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
    EXPECT_TRUE((*volta)["z"].is_number_integer());
    EXPECT_TRUE((*volta)["a"].is_number_float());
    EXPECT_TRUE((*volta)["b"].is_binary());
    EXPECT_EQ(volta->begin().key(), "z");
}

std::string aninhado(int profundidade) {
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

}  // namespace
}  // namespace engine
