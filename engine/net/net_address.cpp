#include "engine/net/net_address.hpp"

#include <netdb.h>

#include <cstring>

namespace engine {

std::string NetAddress::key() const {
    return std::string(reinterpret_cast<const char*>(&ss), len);
}

std::string NetAddress::text() const {
    char host[NI_MAXHOST] = {};
    char port[NI_MAXSERV] = {};
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&ss), len, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return "?";
    }
    return std::string(host) + ":" + port;
}

std::optional<NetAddress> NetAddress::resolve(const std::string& host, int port) {
    if (port < 0 || port > 65535) {
        return std::nullopt;
    }
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_DGRAM;
    addrinfo* lista = nullptr;
    const std::string porta = std::to_string(port);
    if (getaddrinfo(host.empty() ? nullptr : host.c_str(), porta.c_str(), &dica, &lista) != 0 || !lista) {
        return std::nullopt;
    }
    NetAddress a;
    std::memcpy(&a.ss, lista->ai_addr, lista->ai_addrlen);
    a.len = lista->ai_addrlen;
    freeaddrinfo(lista);
    return a;
}

}  // namespace engine
