/*
 * Signs, verifies and generates RSA keys through OpenSSL. PEM text is wrapped in a memory BIO,
 * parsed into a key and passed through so_rsa before use. Signing and verifying set up the same
 * SHA-256 digest and PKCS#1 v1.5 padding, which must agree for a signature to match. Library
 * handles sit in owning pointers, so an early return releases them.
 */
#include "engine/crypto/rsa_signature.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <limits>
#include <memory>

namespace engine {

namespace {

// One deleter with an overload for each handle type; the pointer's type picks the matching free
// function.
struct Libera {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};

using Chave = std::unique_ptr<EVP_PKEY, Libera>;

bool cabe_em_int(std::size_t n) {
    return n <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

// The BIO reads the caller's bytes in place without copying them, so `texto` must outlive it. The
// size is checked because the library takes an int, where a negative value would mean a
// NUL-terminated string.
std::unique_ptr<BIO, Libera> bio_de(std::string_view texto) {
    if (!cabe_em_int(texto.size())) {
        return nullptr;
    }
    return std::unique_ptr<BIO, Libera>(BIO_new_mem_buf(texto.data(), static_cast<int>(texto.size())));
}

// Only RSA keys: a key of another kind in the right wrapping is still no key here.
Chave so_rsa(EVP_PKEY* chave) {
    Chave c(chave);
    if (c && EVP_PKEY_get_base_id(c.get()) != EVP_PKEY_RSA) {
        return nullptr;
    }
    return c;
}

// The data pointer belongs to the BIO and ends with it, so the text is copied out.
std::string texto_de(BIO* bio) {
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    return (n > 0 && dados) ? std::string(dados, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

bool rsa_sha256_verify(std::string_view public_key_pem, std::string_view data, std::string_view signature) {
    auto bio = bio_de(public_key_pem);
    if (!bio || signature.empty()) {
        return false;
    }
    Chave chave = so_rsa(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<EVP_MD_CTX, Libera> ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    // The init call must come before the padding call because it fills `pctx`. That pointer
    // belongs to `ctx` and is not freed separately.
    if (!chave || !ctx || EVP_DigestVerifyInit(ctx.get(), &pctx, EVP_sha256(), nullptr, chave.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) <= 0) {
        return false;
    }
    // 1 is the sole success value. A mismatch gives 0 and other errors may be negative, so testing
    // for non-zero would accept an error as a match.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

std::optional<std::string> rsa_sha256_sign(std::string_view private_key_pem, std::string_view data) {
    auto bio = bio_de(private_key_pem);
    if (!bio) {
        return std::nullopt;
    }
    Chave chave = so_rsa(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<EVP_MD_CTX, Libera> ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    if (!chave || !ctx || EVP_DigestSignInit(ctx.get(), &pctx, EVP_sha256(), nullptr, chave.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) <= 0) {
        return std::nullopt;
    }
    std::size_t tamanho = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // With a null buffer this call signs nothing and only reports the largest size the signature
    // can take: 256 bytes for a 2048-bit key.
    if (EVP_DigestSign(ctx.get(), nullptr, &tamanho, bytes, data.size()) != 1) {
        return std::nullopt;
    }
    std::string assinatura(tamanho, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho, bytes,
                       data.size()) != 1) {
        return std::nullopt;
    }
    // The second call stores the real length in `tamanho`, which may be below the size first
    // reported.
    assinatura.resize(tamanho);
    return assinatura;
}

std::optional<RsaKeyPair> rsa_generate(int bits) {
    // This also stops zero and negative values, which would become huge in the unsigned cast
    // below.
    if (bits < 1024) {
        return std::nullopt;
    }
    Chave chave(EVP_RSA_gen(static_cast<unsigned int>(bits)));
    std::unique_ptr<BIO, Libera> privada(BIO_new(BIO_s_mem()));
    std::unique_ptr<BIO, Libera> publica(BIO_new(BIO_s_mem()));
    // No cipher or passphrase is passed, so the private key is written as unencrypted PEM.
    if (!chave || !privada || !publica ||
        PEM_write_bio_PrivateKey(privada.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_PUBKEY(publica.get(), chave.get()) != 1) {
        return std::nullopt;
    }
    return RsaKeyPair{texto_de(privada.get()), texto_de(publica.get())};
}

}  // namespace engine
