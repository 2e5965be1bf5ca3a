#include "engine/net/dtls_options.hpp"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace engine {

namespace {

BIO* bio_of(std::string_view pem) { return BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())); }

X509* read_certificate(std::string_view pem) {
    BIO* b = bio_of(pem);
    X509* x = b ? PEM_read_bio_X509(b, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(b);
    return x;
}

// Forward secrecy and authenticated encryption only: static-RSA key exchange
// and CBC with SHA-1 are never offered nor accepted, whatever the peer asks.
constexpr const char* CIPHERS =
    "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

SSL_CTX* new_context(bool server) {
    SSL_CTX* ctx = SSL_CTX_new(server ? DTLS_server_method() : DTLS_client_method());
    if (!ctx) {
        return nullptr;
    }
    // No renegotiation, and no session tickets or cache: a client always does
    // a full handshake, so there is no ticket key to guard and rotate.
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_TICKET | SSL_OP_CIPHER_SERVER_PREFERENCE);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    if (SSL_CTX_set_min_proto_version(ctx, DTLS1_2_VERSION) != 1 ||
        SSL_CTX_set_max_proto_version(ctx, DTLS1_2_VERSION) != 1 || SSL_CTX_set_cipher_list(ctx, CIPHERS) != 1) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

}  // namespace

DtlsOptions::~DtlsOptions() {
    SSL_CTX_free(_ctx);
    X509_free(_pinned);
}

std::string DtlsOptions::openssl_errors() {
    std::string out;
    for (unsigned long e = ERR_get_error(); e != 0; e = ERR_get_error()) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        if (!out.empty()) {
            out += "; ";
        }
        out += buf;
    }
    return out;
}

std::shared_ptr<DtlsOptions> DtlsOptions::server(std::string_view key_pem, std::string_view certificate_pem,
                                                 std::string& erro) {
    std::shared_ptr<DtlsOptions> o(new DtlsOptions());
    o->_server = true;
    o->_ctx = new_context(true);
    o->_pinned = read_certificate(certificate_pem);
    BIO* kb = bio_of(key_pem);
    EVP_PKEY* chave = kb ? PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(kb);
    const bool ok = o->_ctx && o->_pinned && chave && SSL_CTX_use_certificate(o->_ctx, o->_pinned) == 1 &&
                    SSL_CTX_use_PrivateKey(o->_ctx, chave) == 1 && SSL_CTX_check_private_key(o->_ctx) == 1;
    EVP_PKEY_free(chave);
    if (!ok) {
        erro = "invalid server key or certificate: " + openssl_errors();
        return nullptr;
    }
    return o;
}

std::shared_ptr<DtlsOptions> DtlsOptions::client(std::string_view pinned_certificate_pem, std::string expected_name,
                                                 std::string& erro) {
    std::shared_ptr<DtlsOptions> o(new DtlsOptions());
    o->_nome = std::move(expected_name);
    o->_ctx = new_context(false);
    o->_pinned = read_certificate(pinned_certificate_pem);
    // The store starts empty and gets only the pinned certificate: no system
    // authority can vouch for a server.
    if (!o->_ctx || !o->_pinned || X509_STORE_add_cert(SSL_CTX_get_cert_store(o->_ctx), o->_pinned) != 1) {
        erro = "invalid server certificate: " + openssl_errors();
        return nullptr;
    }
    SSL_CTX_set_verify(o->_ctx, SSL_VERIFY_PEER, nullptr);
    return o;
}

}  // namespace engine
