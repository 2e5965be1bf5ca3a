/*
 * Checks base64 in both directions against fixed pairs and the full range of byte values, then
 * checks that the decoder refuses malformed text. A refusal is an empty optional, distinct from
 * the empty string that an empty text decodes to.
 */
#include "engine/crypto/base64.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64, round_trips_the_rfc_vectors) {
    struct Caso {
        const char* bytes;
        const char* texto;
    };
    const Caso CASOS[] = {
        {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(engine::base64_encode(c.bytes), c.texto);
        EXPECT_EQ(engine::base64_decode(c.texto), std::optional<std::string>(c.bytes));
    }
}

TEST(Base64, keeps_every_byte_value) {
    std::string todos;
    // The counter is an int because an unsigned char would never reach 256.
    for (int b = 0; b < 256; ++b) {
        todos += static_cast<char>(b);
    }
    const std::string texto = engine::base64_encode(todos);
    // These 256 bytes give 344 characters, long enough for an encoder that wraps its lines to show
    // it.
    EXPECT_EQ(texto.find('\n'), std::string::npos);
    EXPECT_EQ(engine::base64_decode(texto), todos);
    // Sixteen bytes (a salt) give 24 characters.
    EXPECT_EQ(engine::base64_encode(todos.substr(0, 16)).size(), 24u);
}

TEST(Base64, refuses_malformed_text) {
    // The first rows lack padding, "Zg==Zg==" goes on after it, and "Zm=v" has it inside a group.
    const char* RUINS[] = {"Zg", "Zg=", "Z===", "Zm9v\n", "Zm 9", "Zm9v!A==", "=Zm9", "Zg==Zg==", "Zm=v"};
    for (const char* texto : RUINS) {
        SCOPED_TRACE(texto);
        EXPECT_FALSE(engine::base64_decode(texto));
    }
}

}  // namespace
