#pragma once

#include <openssl/bio.h>
#include <openssl/ssl.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/dtls_options.hpp"
#include "engine/net/udp_socket.hpp"

namespace engine::testing {

// A DTLS client an attacker drives by hand, one datagram at a time, from a
// UDP socket bound where the test says (127.0.0.2 plays another host): it
// can replay its first hello from anywhere, answer the cookie and then fall
// silent, or never answer at all. OpenSSL's own client state machine over
// memory BIOs writes its hellos, so they are the real thing.
class HostilePeer final {
public:
    HostilePeer(const DtlsOptions& client_options, const std::string& local_ip, int server_port)
        : _servidor(*NetAddress::resolve("127.0.0.1", server_port)) {
        _socket.bind(*NetAddress::resolve(local_ip, 0));
        _ssl = SSL_new(client_options.ctx());
        _entrada = BIO_new(BIO_s_mem());
        _saida = BIO_new(BIO_s_mem());
        BIO_set_mem_eof_return(_entrada, -1);
        SSL_set_bio(_ssl, _entrada, _saida);
        SSL_set_options(_ssl, SSL_OP_NO_QUERY_MTU);
        DTLS_set_link_mtu(_ssl, 1400);
        SSL_set_connect_state(_ssl);
        SSL_do_handshake(_ssl);
        _primeiro = _pending();
    }
    ~HostilePeer() { SSL_free(_ssl); }
    HostilePeer(const HostilePeer&) = delete;
    HostilePeer& operator=(const HostilePeer&) = delete;

    // The first ClientHello, without a cookie.
    const std::string& first_hello() const { return _primeiro; }
    int local_port() const { return _socket.local_port(); }
    bool send(std::string_view d) { return _socket.send_to(_servidor, d); }

    // Everything the server has sent since the last call.
    std::vector<std::string> receive() {
        std::vector<std::string> out;
        NetAddress de;
        for (std::optional<std::string> d = _socket.receive(de); d; d = _socket.receive(de)) {
            out.push_back(std::move(*d));
        }
        return out;
    }

    // Hands one datagram from the server to the client state machine and
    // sends what it answers (the hello carrying the cookie, after a
    // HelloVerifyRequest). True when something was answered.
    bool answer(const std::string& from_server) {
        BIO_write(_entrada, from_server.data(), static_cast<int>(from_server.size()));
        SSL_do_handshake(_ssl);
        const std::string resposta = _pending();
        return !resposta.empty() && send(resposta);
    }

    // Whether a datagram is a HelloVerifyRequest (handshake record, type 3).
    static bool is_hello_verify(std::string_view d) {
        return d.size() > 13 && static_cast<uint8_t>(d[0]) == 22 && static_cast<uint8_t>(d[13]) == 3;
    }

private:
    std::string _pending() {
        std::string out;
        char buf[4096];
        for (int n = BIO_read(_saida, buf, sizeof buf); n > 0; n = BIO_read(_saida, buf, sizeof buf)) {
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }

    NetAddress _servidor;
    UdpSocket _socket;
    SSL* _ssl = nullptr;
    BIO* _entrada = nullptr;
    BIO* _saida = nullptr;
    std::string _primeiro;
};

}  // namespace engine::testing
