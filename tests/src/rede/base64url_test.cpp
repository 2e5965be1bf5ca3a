/*
 * Checks the unpadded URL-safe encoding against fixed pairs, and the random secrets, which have no
 * fixed answer, by length, alphabet and difference from one another.
 */
#include "src/rede/base64url.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "engine/crypto/digest.hpp"

namespace {

TEST(Base64url, the_url_alphabet_without_padding_and_the_pkce_vector) {
    // The last two rows reach the characters that differ from plain base64: FB FF splits into 62,
    // 63 and 60, written "-_8".
    const std::pair<std::string, std::string> casos[] = {
        {"", ""}, {"f", "Zg"}, {"fo", "Zm8"}, {"foo", "Zm9v"}, {"\xfb\xff", "-_8"}, {"\xff\xfe\xfd", "__79"},
    };
    for (const auto& [bytes, texto] : casos) {
        EXPECT_EQ(base64url(bytes), texto);
    }
    // RFC 7636, appendix B.
    const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
    EXPECT_EQ(base64url(engine::sha256(verifier)), "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(Base64url, a_secret_is_fresh_and_written_in_the_url_alphabet) {
    std::set<std::string> vistos;
    for (int i = 0; i < 8; ++i) {
        const std::string s = segredo_base64url(32);
        ASSERT_EQ(s.size(), 43u);  // 32 bytes, unpadded
        EXPECT_EQ(s.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos)
            << s;
        vistos.insert(s);
    }
    EXPECT_EQ(vistos.size(), 8u);
    // 128 bits fill 21 groups of six and leave two bits, which take a 22nd character.
    EXPECT_EQ(segredo_base64url(16).size(), 22u);
}

}  // namespace
