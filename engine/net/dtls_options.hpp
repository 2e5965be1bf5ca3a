#pragma once

#include <memory>
#include <string>
#include <string_view>

struct ssl_ctx_st;
struct x509_st;

namespace engine {

// The DTLS 1.2 settings of one side, built from PEM texts. A server holds its
// key and certificate; a client trusts exactly one pinned certificate (no
// system authorities) and requires `expected_name` as the server's name.
// Building fails with a reason, never a half-made context.
class DtlsOptions final {
public:
    static std::shared_ptr<DtlsOptions> server(std::string_view key_pem, std::string_view certificate_pem,
                                               std::string& erro);
    static std::shared_ptr<DtlsOptions> client(std::string_view pinned_certificate_pem, std::string expected_name,
                                               std::string& erro);
    ~DtlsOptions();
    DtlsOptions(const DtlsOptions&) = delete;
    DtlsOptions& operator=(const DtlsOptions&) = delete;

    ssl_ctx_st* ctx() const { return _ctx; }
    bool is_server() const { return _server; }
    const std::string& expected_name() const { return _nome; }
    x509_st* pinned() const { return _pinned; }

    // The last OpenSSL errors as one line, emptying the queue.
    static std::string openssl_errors();

private:
    DtlsOptions() = default;

    ssl_ctx_st* _ctx = nullptr;
    x509_st* _pinned = nullptr;
    bool _server = false;
    std::string _nome;
};

}  // namespace engine
