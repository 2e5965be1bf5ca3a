#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::testing {

// A plain TCP connection to 127.0.0.1 for tests that play a browser or a
// stray local program. Every wait is bounded by a deadline far above what a
// loaded machine needs.
class TcpCliente {
public:
    static constexpr int PRAZO_MS = 30000;

    explicit TcpCliente(uint16_t porta) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(porta);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(_fd);
            _fd = -1;
        }
    }
    ~TcpCliente() {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    TcpCliente(const TcpCliente&) = delete;
    TcpCliente& operator=(const TcpCliente&) = delete;

    bool conectado() const { return _fd >= 0; }
    bool enviar(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    // Everything the other side sends until it closes (or the deadline).
    std::string ler_ate_fechar() {
        std::string tudo;
        const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(PRAZO_MS);
        while (std::chrono::steady_clock::now() < fim) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) {
                continue;
            }
            char bloco[4096];
            const ssize_t n = ::recv(_fd, bloco, sizeof bloco, 0);
            if (n <= 0) {
                break;
            }
            tudo.append(bloco, static_cast<std::size_t>(n));
        }
        return tudo;
    }

private:
    int _fd = -1;
};

}  // namespace engine::testing
