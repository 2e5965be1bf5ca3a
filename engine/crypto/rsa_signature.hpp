#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// RSASSA-PKCS1-v1_5 signatures over SHA-256 of the exact bytes given (no
// re-encoding, no canonical form). Keys are PEM text: a public key as a
// SubjectPublicKeyInfo ("BEGIN PUBLIC KEY"), a private key as PKCS#8 or the
// traditional RSA form. None throws.

// True only when `public_key_pem` loads as an RSA key and `signature` (raw
// bytes) is its signature of `data`. A key that does not load verifies nothing.
bool rsa_sha256_verify(std::string_view public_key_pem, std::string_view data, std::string_view signature);
// The raw signature of `data`; empty when the key does not load as RSA.
std::optional<std::string> rsa_sha256_sign(std::string_view private_key_pem, std::string_view data);

struct RsaKeyPair {
    std::string private_key_pem;  // PKCS#8
    std::string public_key_pem;   // SubjectPublicKeyInfo
};
// A new RSA key pair of `bits` bits; empty when the library fails.
std::optional<RsaKeyPair> rsa_generate(int bits);

}  // namespace engine
