/*
 * Checks SHA-256, PBKDF2 and the digest of a file against known vectors and against one another.
 * Raw digests and keys go through hex() to be compared with printed values, and a file's digest is
 * compared with that of the same bytes in memory. Input that cannot be processed gives an empty
 * optional.
 */
#include "engine/crypto/digest.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/os/files.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

// Writes two lowercase digits per byte, the high half first, so 0x0a becomes "0a" and the text is
// twice as long as the input.
std::string hex(const std::string& bytes) {
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string texto;
    for (const char c : bytes) {
        // Where char is signed, a byte from 0x80 up is negative, and shifting it would give a
        // negative index.
        const auto b = static_cast<unsigned char>(c);
        texto += DIGITOS[b >> 4];
        texto += DIGITOS[b & 0x0f];
    }
    return texto;
}

TEST(Digest, sha256_known_vectors) {
    struct Caso {
        const char* entrada;
        const char* esperado;
    };
    // The third message has 56 bytes. With the padding byte and the 8-byte length it no longer
    // fits one 64-byte block, so it exercises a second one.
    const Caso CASOS[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.entrada);
        EXPECT_EQ(engine::sha256_hex(c.entrada), c.esperado);
        EXPECT_EQ(hex(engine::sha256(c.entrada)), c.esperado);
    }
}

TEST(Digest, sha256_covers_every_byte) {
    // The length is passed because a string built from the bare literal would end at the zero. A
    // digest that stopped there would equal that of "a".
    const std::string com_zero("a\0b", 3);
    EXPECT_NE(engine::sha256_hex(com_zero), engine::sha256_hex("a"));
    EXPECT_EQ(engine::sha256(com_zero).size(), 32u);
}

TEST(Digest, pbkdf2_hmac_sha256_known_vectors) {
    struct Caso {
        const char* senha;
        const char* sal;
        int rodadas;
        std::size_t tamanho;
        const char* esperado;
    };
    // One and two rounds give unrelated keys, so a loop that is off by one round fails here.
    const Caso CASOS[] = {
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        // Two blocks: the second one must be derived too.
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(std::to_string(c.rodadas));
        const std::optional<std::string> chave = engine::pbkdf2_hmac_sha256(c.senha, c.sal, c.rodadas, c.tamanho);
        ASSERT_TRUE(chave);
        EXPECT_EQ(hex(*chave), c.esperado);
    }
}

TEST(Digest, pbkdf2_refuses_what_it_cannot_derive) {
    // Zero or negative rounds and a length of zero give no key at all, rather than an empty or
    // weak one.
    EXPECT_FALSE(engine::pbkdf2_hmac_sha256("password", "salt", 0, 32));
    EXPECT_FALSE(engine::pbkdf2_hmac_sha256("password", "salt", -5, 32));
    EXPECT_FALSE(engine::pbkdf2_hmac_sha256("password", "salt", 1, 0));
    // An empty password or salt is legal input and still derives a key.
    EXPECT_TRUE(engine::pbkdf2_hmac_sha256("", "", 1, 32));
}

TEST(Digest, sha256_of_a_file_in_pieces_is_the_digest_of_its_bytes) {
    const engine::testing::TempFolder temp;
    std::string bytes;
    // The values wrap at 256 and step by 7, so the 1000-byte pieces start on different bytes and a
    // lost or swapped piece changes the digest.
    for (int i = 0; i < 5000; ++i) {
        bytes += static_cast<char>(i * 7);
    }
    ASSERT_TRUE(engine::files::write(temp / "f.bin", bytes));
    ASSERT_TRUE(engine::files::write(temp / "vazio.bin", ""));
    // Pieces that divide the file, that do not, and one larger than it.
    for (std::size_t pedaco : {std::size_t{1000}, std::size_t{4096}, std::size_t{1} << 20}) {
        // The 5000 bytes make five pieces of 1000, or one of 4096 and a rest of 904, or a single
        // short read.
        SCOPED_TRACE(pedaco);
        EXPECT_EQ(engine::sha256_file_hex(temp / "f.bin", pedaco), engine::sha256_hex(bytes));
    }
    // An empty file has a digest, that of no bytes; a missing one has none.
    EXPECT_EQ(engine::sha256_file_hex(temp / "vazio.bin"), engine::sha256_hex(""));
    EXPECT_EQ(engine::sha256_file_hex(temp / "nao_existe.bin"), std::nullopt);
    EXPECT_EQ(engine::sha256_file_hex(temp.path()), std::nullopt);  // a folder reads nothing
    // Pieces of zero bytes would never reach the end of the file, so the size is refused.
    EXPECT_EQ(engine::sha256_file_hex(temp / "f.bin", 0), std::nullopt);
}

}  // namespace
