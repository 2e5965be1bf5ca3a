/*
 * Computes SHA-256 digests and PBKDF2 keys through OpenSSL. Data in memory is hashed in one call,
 * while a file is fed piece by piece into a digest context; both hex forms end in hex_of. Failures
 * of the file and key functions come back as empty results, and the owning pointers release the
 * file and context on each exit.
 */
#include "engine/crypto/digest.hpp"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

// The result may contain zero bytes, so callers must go by its size and not treat it as a C
// string.
std::string sha256(std::string_view data) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> saida{};
    SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), saida.data());
    return std::string(reinterpret_cast<const char*>(saida.data()), saida.size());
}

namespace {

std::string hex_of(std::string_view bruto) {
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string texto;
    texto.reserve(bruto.size() * 2);
    for (const char c : bruto) {
        // Where char is signed, a byte such as 0xaf would be negative and index before the table.
        // As unsigned it splits into 10 and 15, giving "af".
        const auto b = static_cast<unsigned char>(c);
        texto += DIGITOS[b >> 4];
        texto += DIGITOS[b & 0x0f];
    }
    return texto;
}

// unique_ptr skips its deleter for null, so a failed fopen never reaches fclose.
struct FechaArquivo {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
struct LiberaContexto {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

std::string sha256_hex(std::string_view data) {
    return hex_of(sha256(data));
}

std::optional<std::string> sha256_file_hex(const std::filesystem::path& path, std::size_t piece_bytes) {
    // A zero-sized piece would never count as a short read, and the loop below would not end.
    if (piece_bytes == 0) {
        return std::nullopt;
    }
    std::unique_ptr<std::FILE, FechaArquivo> arquivo(std::fopen(path.c_str(), "rb"));
    std::unique_ptr<EVP_MD_CTX, LiberaContexto> ctx(EVP_MD_CTX_new());
    if (!arquivo || !ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    std::vector<unsigned char> pedaco(piece_bytes);
    for (;;) {
        const std::size_t n = std::fread(pedaco.data(), 1, pedaco.size(), arquivo.get());
        if (n > 0 && EVP_DigestUpdate(ctx.get(), pedaco.data(), n) != 1) {
            return std::nullopt;
        }
        // A short read means the end or an error, told apart after the loop. With pieces of 4, a
        // file of 10 bytes reads 4, 4, 2, and one of 8 reads 4, 4, 0.
        if (n < pedaco.size()) {
            break;
        }
    }
    // Without this check, a read error midway would yield the digest of just the part that was
    // read.
    if (std::ferror(arquivo.get())) {
        return std::nullopt;
    }
    std::array<unsigned char, SHA256_DIGEST_LENGTH> saida{};
    unsigned int tamanho = 0;
    if (EVP_DigestFinal_ex(ctx.get(), saida.data(), &tamanho) != 1 || tamanho != saida.size()) {
        return std::nullopt;
    }
    return hex_of(std::string_view(reinterpret_cast<const char*>(saida.data()), saida.size()));
}

std::optional<std::string> pbkdf2_hmac_sha256(std::string_view password, std::string_view salt, int iterations,
                                              std::size_t length) {
    constexpr auto MAXIMO = static_cast<std::size_t>(std::numeric_limits<int>::max());
    // The library takes these sizes as int, so anything larger is refused before the casts below
    // could change its value.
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
