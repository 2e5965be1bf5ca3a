/*
 * Generates an RSA key and an X.509 certificate signed with that same key, and returns both as PEM
 * text. The certificate is filled in place: version and serial, validity, names, public key, then
 * optional alternative names. Signing comes after all of these because the signature covers them.
 * Any failing step gives an empty result, and no partly built certificate gets out.
 */
#include "engine/crypto/self_signed.hpp"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace engine {

namespace {

struct Libera {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
    void operator()(X509* p) const { X509_free(p); }
    void operator()(BIO* p) const { BIO_free(p); }
    void operator()(BIGNUM* p) const { BN_free(p); }
};

std::string bio_text(BIO* bio) {
    char* dados = nullptr;
    const long n = BIO_get_mem_data(bio, &dados);
    return (n > 0 && dados) ? std::string(dados, static_cast<std::size_t>(n)) : std::string();
}

// Draws 8 random bytes and writes them as a number into the serial that the certificate already
// owns, so there is no separate integer to free. Returns false if the generator or the conversion
// fails.
bool random_serial(X509* cert) {
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return false;
    }
    bytes[0] &= 0x7f;  // a positive serial
    std::unique_ptr<BIGNUM, Libera> bn(BN_bin2bn(bytes, sizeof bytes, nullptr));
    return bn && BN_to_ASN1_INTEGER(bn.get(), X509_get_serialNumber(cert)) != nullptr;
}

}  // namespace

std::optional<KeyAndCertificate> make_self_signed(const std::vector<std::pair<std::string, std::string>>& subject,
                                                  int rsa_bits, int64_t valid_days,
                                                  const std::vector<std::string>& alt_names) {
    std::unique_ptr<EVP_PKEY, Libera> chave(EVP_RSA_gen(static_cast<unsigned int>(rsa_bits)));
    std::unique_ptr<X509, Libera> cert(X509_new());
    // Versions are stored counting from zero, so 2 means X.509 v3, the version that allows
    // extensions such as the alternative names below.
    if (!chave || !cert || X509_set_version(cert.get(), 2) != 1 || !random_serial(cert.get())) {
        return std::nullopt;
    }
    // Certificates pinned by every client must not lapse under them, so the
    // validity is long and stated, never a library default.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0) ||
        !X509_time_adj_ex(X509_getm_notAfter(cert.get()), static_cast<int>(valid_days), 0, nullptr)) {
        return std::nullopt;
    }
    // This points at the name inside the certificate, so each entry added below changes the
    // certificate directly. It must not be freed.
    X509_NAME* nome = X509_get_subject_name(cert.get());
    for (const auto& [campo, valor] : subject) {
        // The first -1 has the library measure the value up to its NUL, the second appends the
        // entry after the others, and 0 starts a new name component. A field name OpenSSL does not
        // know fails the whole call.
        if (X509_NAME_add_entry_by_txt(nome, campo.c_str(), MBSTRING_UTF8,
                                       reinterpret_cast<const unsigned char*>(valor.c_str()), -1, -1, 0) != 1) {
            return std::nullopt;
        }
    }
    // The issuer is copied from the subject, which is what makes the certificate name itself as
    // its issuer. It must follow the loop, or the copy would lack entries.
    if (X509_set_issuer_name(cert.get(), nome) != 1 || X509_set_pubkey(cert.get(), chave.get()) != 1) {
        return std::nullopt;
    }
    if (!alt_names.empty()) {
        std::string lista;
        for (const std::string& n : alt_names) {
            // Joins the names in OpenSSL's own syntax, where each carries its type: "DNS:a" and
            // "DNS:b" become "DNS:a,DNS:b".
            lista += (lista.empty() ? "" : ",") + n;
        }
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        // The certificate stands as both issuer and subject while the extension is built.
        X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, lista.c_str());
        const bool posta = ext && X509_add_ext(cert.get(), ext, -1) == 1;
        // X509_add_ext stores a copy, so the extension is freed here whether or not adding it
        // worked. Freeing null does nothing.
        X509_EXTENSION_free(ext);
        if (!posta) {
            return std::nullopt;
        }
    }
    // X509_sign returns the signature's size, not 1, so 0 is the failure to test for.
    if (X509_sign(cert.get(), chave.get(), EVP_sha256()) == 0) {
        return std::nullopt;
    }
    std::unique_ptr<BIO, Libera> kb(BIO_new(BIO_s_mem()));
    std::unique_ptr<BIO, Libera> cb(BIO_new(BIO_s_mem()));
    if (!kb || !cb || PEM_write_bio_PrivateKey(kb.get(), chave.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1 ||
        PEM_write_bio_X509(cb.get(), cert.get()) != 1) {
        return std::nullopt;
    }
    return KeyAndCertificate{bio_text(kb.get()), bio_text(cb.get())};
}

}  // namespace engine
