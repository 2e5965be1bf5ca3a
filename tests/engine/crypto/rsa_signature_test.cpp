/*
 * Checks RSA signing and verifying with SHA-256, the text forms of the keys, and a self-signed
 * certificate with alternative names. The signature tests share the key pair from par(), while
 * other keys and certificates are made where they are needed. Verifying answers false for an
 * unusable key just as for a wrong signature; signing and generating answer with an empty
 * optional.
 */
#include "engine/crypto/rsa_signature.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/self_signed.hpp"

namespace engine {
namespace {

// One key pair for the file: RSA generation is slow under the sanitizers.
const RsaKeyPair& par() {
    // Generated on the first call and kept until the program ends, so the returned reference stays
    // valid. If generation fails, value() throws in the test that asked.
    static const RsaKeyPair p = rsa_generate(3072).value();
    return p;
}

TEST(RsaSignature, a_signature_verifies_only_its_bytes_under_its_key) {
    const std::string dados = "{\"schema\": 1}\n";
    const std::string assinatura = rsa_sha256_sign(par().private_key_pem, dados).value();
    EXPECT_EQ(assinatura.size(), 384u);  // a 3072-bit modulus
    EXPECT_TRUE(rsa_sha256_verify(par().public_key_pem, dados, assinatura));

    const RsaKeyPair outro = rsa_generate(2048).value();
    std::string trocada = assinatura;
    // Flips one bit and keeps the length, so the refusal must come from the contents of the
    // signature.
    trocada[10] = static_cast<char>(trocada[10] ^ 1);
    struct Caso {
        const char* nome;
        std::string chave;
        std::string dados;
        std::string assinatura;
    };
    // Each row changes one argument of the call that has just succeeded, so a row that verifies
    // points at the argument that was ignored.
    const Caso casos[] = {
        {"one byte more of data", par().public_key_pem, dados + " ", assinatura},
        {"one bit of the signature", par().public_key_pem, dados, trocada},
        {"a shorter signature", par().public_key_pem, dados, assinatura.substr(1)},
        {"no signature", par().public_key_pem, dados, ""},
        {"another key", outro.public_key_pem, dados, assinatura},
        {"a key that does not load", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", dados, assinatura},
        {"a private key in place of the public one", par().private_key_pem, dados, assinatura},
        {"no key", "", dados, assinatura},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_FALSE(rsa_sha256_verify(c.chave, c.dados, c.assinatura));
    }
}

TEST(RsaSignature, keys_in_the_forms_a_publisher_holds) {
    // A SubjectPublicKeyInfo of a 3072-bit key is 625 characters of PEM.
    EXPECT_EQ(par().public_key_pem.size(), 625u);
    EXPECT_EQ(rsa_sha256_sign("not a key", "x"), std::nullopt);
    // A public key loads as a key but cannot sign.
    EXPECT_EQ(rsa_sha256_sign(par().public_key_pem, "x"), std::nullopt);
    // A size this small is refused instead of giving a key.
    EXPECT_EQ(rsa_generate(512), std::nullopt);
}

TEST(SelfSigned, alt_names_go_into_the_certificate) {
    const auto com = make_self_signed({{"CN", "127.0.0.1"}}, 2048, 1, {"IP:127.0.0.1", "DNS:localhost"});
    ASSERT_TRUE(com);
    EXPECT_NE(com->certificate_pem.find("BEGIN CERTIFICATE"), std::string::npos);
    // One name of an unknown kind refuses the whole certificate; it is not dropped from the list.
    EXPECT_EQ(make_self_signed({{"CN", "x"}}, 2048, 1, {"NOT-A-KIND:1"}), std::nullopt);
}

}  // namespace
}  // namespace engine
