#include "engine/crypto/digest.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <limits>

namespace engine {

std::string sha256(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> saida{};
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), saida.data());
    return std::string(reinterpret_cast<const char*>(saida.data()), saida.size());
}

std::string sha256_hex(std::string_view data) {
    static constexpr char DIGITOS[] = "0123456789abcdef";
    const std::string bruto = sha256(data);
    std::string texto;
    texto.reserve(bruto.size() * 2);
    for (const char c : bruto) {
        const auto b = static_cast<unsigned char>(c);
        texto += DIGITOS[b >> 4];
        texto += DIGITOS[b & 0x0f];
    }
    return texto;
}

std::optional<std::string> pbkdf2_hmac_sha256(std::string_view password, std::string_view salt, int iterations,
                                              std::size_t length) {
    constexpr auto MAXIMO = static_cast<std::size_t>(std::numeric_limits<int>::max());
    if (iterations < 1 || length < 1 || length > MAXIMO || password.size() > MAXIMO || salt.size() > MAXIMO) {
        return std::nullopt;
    }
    std::string saida(length, '\0');
    const int ok = PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                     reinterpret_cast<const unsigned char*>(salt.data()),
                                     static_cast<int>(salt.size()), iterations, EVP_sha256(),
                                     static_cast<int>(length), reinterpret_cast<unsigned char*>(saida.data()));
    if (ok != 1) {
        return std::nullopt;
    }
    return saida;
}

}  // namespace engine
