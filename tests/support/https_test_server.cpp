/*
 * Serves HTTPS on the loopback address from one background thread, answering each request through
 * the test's handler. start() makes a self-signed certificate, saves it as ca.pem for clients to
 * trust, binds a free port and launches the thread. _run() takes one connection at a time and
 * _serve() carries it through handshake, request and reply. Sockets are non-blocking and waits are
 * short polls, so the stop flag is soon noticed. The socket and context are set before the thread
 * starts and released after it is joined; the request list is shared under a mutex.
 */
#include "tests/support/https_test_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "engine/crypto/self_signed.hpp"
#include "engine/os/files.hpp"

namespace engine::testing {

namespace {

constexpr int PASSO_MS = 20;
constexpr auto PRAZO_DA_CONEXAO = std::chrono::seconds(30);  // far above a loaded machine's need
// Checked before each read, so the last block may pass it: 16383 bytes plus a block of 4096 gives
// 20479 at most.
constexpr std::size_t MAIOR_PEDIDO = 16384;

using Relogio = std::chrono::steady_clock;

struct Libera {
    void operator()(SSL* s) const { SSL_free(s); }
    void operator()(BIO* b) const { BIO_free(b); }
    void operator()(X509* x) const { X509_free(x); }
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

bool nao_bloqueante(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Waits for the socket as OpenSSL asks; false when the server stops, the
// peer is gone or the connection's time is up.
bool esperar(int fd, SSL* ssl, int resultado, const std::atomic<bool>& parar, Relogio::time_point fim) {
    // OpenSSL needs the result of the call that has just failed, so no other call on this
    // connection may come in between.
    const int erro = SSL_get_error(ssl, resultado);
    if (erro != SSL_ERROR_WANT_READ && erro != SSL_ERROR_WANT_WRITE) {
        return false;
    }
    // The direction comes from the error, not from the caller's operation, as TLS may need to read
    // in order to write.
    pollfd p{fd, static_cast<short>(erro == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    while (!parar.load() && Relogio::now() < fim) {
        if (::poll(&p, 1, PASSO_MS) > 0) {
            return true;
        }
    }
    return false;
}

// Content-Length counts the whole body even for a stalled reply. With 10 bytes and a `stall_after`
// of 4, the client is promised 10, gets 4 and keeps waiting.
std::string cabeca(const HttpsTestServer::Reply& r) {
    std::string h = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Length: " +
                    std::to_string(r.body.size()) + "\r\nConnection: close\r\n";
    for (const std::string& linha : r.headers) {
        h += linha + "\r\n";
    }
    return h + "\r\n";
}

}  // namespace

bool HttpsTestServer::start(const std::filesystem::path& folder, Handler handler) {
    // Ends an earlier run first: assigning to a thread that is still joinable would terminate the
    // program.
    stop();
    const auto par = make_self_signed({{"CN", "127.0.0.1"}}, 2048, 2, {"IP:127.0.0.1"});
    if (!par) {
        return false;
    }
    _ca_file = folder / "ca.pem";
    if (!files::make_dirs(folder) || !files::write(_ca_file, par->certificate_pem)) {
        return false;
    }
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    std::unique_ptr<BIO, Libera> kb(BIO_new_mem_buf(par->key_pem.data(), static_cast<int>(par->key_pem.size())));
    std::unique_ptr<BIO, Libera> cb(
        BIO_new_mem_buf(par->certificate_pem.data(), static_cast<int>(par->certificate_pem.size())));
    std::unique_ptr<EVP_PKEY, Libera> chave(kb ? PEM_read_bio_PrivateKey(kb.get(), nullptr, nullptr, nullptr) : nullptr);
    std::unique_ptr<X509, Libera> cert(cb ? PEM_read_bio_X509(cb.get(), nullptr, nullptr, nullptr) : nullptr);
    // The context takes its own references to the certificate and key, so the local pointers may
    // free theirs.
    if (!ctx || !chave || !cert || SSL_CTX_use_certificate(ctx, cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(ctx, chave.get()) != 1) {
        SSL_CTX_free(ctx);
        return false;
    }
    // From here stop() frees the context, so the failure return below leaves it alone.
    _ctx = ctx;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    // Port 0 lets the system pick a free one, which getsockname then reads back for url().
    endereco.sin_port = 0;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof endereco;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || ::listen(fd, 8) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &n) != 0 || !nao_bloqueante(fd)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    _socket = fd;
    _port = ntohs(endereco.sin_port);
    _handler = std::move(handler);
    // stop() left the flag set; unless it is cleared before the thread starts, _run() would return
    // at once.
    _stop = false;
    _thread = std::thread([this] { _run(); });
    return true;
}

void HttpsTestServer::stop() {
    // The order matters: flag, join, then release, because the thread uses the socket and the
    // context until it ends.
    _stop = true;
    if (_thread.joinable()) {
        _thread.join();
    }
    if (_socket >= 0) {
        ::close(_socket);
        _socket = -1;
    }
    SSL_CTX_free(static_cast<SSL_CTX*>(_ctx));
    _ctx = nullptr;
}

std::string HttpsTestServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(_port) + path;
}

std::vector<std::string> HttpsTestServer::requests() const {
    const std::lock_guard trava(_trava);
    return _pedidos;
}

void HttpsTestServer::_run() {
    while (!_stop.load()) {
        pollfd p{_socket, POLLIN, 0};
        if (::poll(&p, 1, PASSO_MS) <= 0) {
            continue;
        }
        const int conexao = ::accept4(_socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (conexao < 0) {
            continue;
        }
        if (nao_bloqueante(conexao)) {
            _serve(conexao);
        }
        ::close(conexao);
    }
}

void HttpsTestServer::_serve(int conexao) {
    std::unique_ptr<SSL, Libera> ssl(SSL_new(static_cast<SSL_CTX*>(_ctx)));
    if (!ssl || SSL_set_fd(ssl.get(), conexao) != 1) {
        return;
    }
    // A single deadline for the whole connection, stall included; progress does not extend it.
    const auto fim = Relogio::now() + PRAZO_DA_CONEXAO;
    for (int r = SSL_accept(ssl.get()); r != 1; r = SSL_accept(ssl.get())) {
        if (!esperar(conexao, ssl.get(), r, _stop, fim)) {
            return;
        }
    }
    std::string pedido;
    char bloco[4096];
    while (pedido.find("\r\n\r\n") == std::string::npos && pedido.size() < MAIOR_PEDIDO) {
        const int r = SSL_read(ssl.get(), bloco, sizeof bloco);
        if (r > 0) {
            pedido.append(bloco, static_cast<std::size_t>(r));
        } else if (!esperar(conexao, ssl.get(), r, _stop, fim)) {
            return;
        }
    }
    // "GET /path HTTP/1.1"
    const std::size_t a = pedido.find(' ');
    // For "GET /a HTTP/1.1", a is 3 and b is 6, so the path is the 2 characters from 4: "/a".
    // Without two spaces it is empty.
    const std::size_t b = a == std::string::npos ? a : pedido.find(' ', a + 1);
    const std::string caminho = b == std::string::npos ? "" : pedido.substr(a + 1, b - a - 1);
    {
        const std::lock_guard trava(_trava);
        // Recorded before the reply is sent, so a test that has its answer also finds the request
        // in requests().
        _pedidos.push_back(caminho);
    }
    const Reply resposta = _handler ? _handler(caminho) : Reply{404, "", {}, false, 0};
    const std::string bytes =
        cabeca(resposta) + (resposta.stall ? resposta.body.substr(0, resposta.stall_after) : resposta.body);
    std::size_t enviado = 0;
    while (enviado < bytes.size()) {
        // After a wait `enviado` is unchanged, so the retry passes the same data and length, as
        // OpenSSL requires.
        const int r = SSL_write(ssl.get(), bytes.data() + enviado, static_cast<int>(bytes.size() - enviado));
        if (r > 0) {
            enviado += static_cast<std::size_t>(r);
        } else if (!esperar(conexao, ssl.get(), r, _stop, fim)) {
            return;
        }
    }
    if (resposta.stall) {
        // Silent until the client hangs up or the server stops.
        while (!_stop.load() && Relogio::now() < fim) {
            // Reading is how a hang-up is noticed; WANT_READ only means the client is quiet.
            const int r = SSL_read(ssl.get(), bloco, sizeof bloco);
            if (r == 0 || (r < 0 && SSL_get_error(ssl.get(), r) != SSL_ERROR_WANT_READ)) {
                break;
            }
            pollfd p{conexao, POLLIN, 0};
            ::poll(&p, 1, PASSO_MS);
        }
        return;
    }
    SSL_shutdown(ssl.get());
}

}  // namespace engine::testing
