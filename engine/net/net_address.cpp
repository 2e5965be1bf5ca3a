/*
 * Turns a socket address into byte strings for table lookups and into readable text, and builds
 * one from a host name and port. The raw bytes up to `len` are the identity: equality and the full
 * key both rest on them, so family and port count too.
 */
#include "engine/net/net_address.hpp"

#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

namespace engine {

std::string NetAddress::key() const {
    return std::string(reinterpret_cast<const char*>(&ss), len);
}

// The leading '4' or '6' keeps the families apart: an IPv4 host gives 5 bytes, an IPv6 one 17.
// Another family, or a `len` too short for its type, falls back to the full key.
std::string NetAddress::host_key() const {
    if (ss.ss_family == AF_INET && len >= sizeof(sockaddr_in)) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&ss);
        return "4" + std::string(reinterpret_cast<const char*>(&a->sin_addr), sizeof a->sin_addr);
    }
    if (ss.ss_family == AF_INET6 && len >= sizeof(sockaddr_in6)) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&ss);
        return "6" + std::string(reinterpret_cast<const char*>(&a->sin6_addr), sizeof a->sin6_addr);
    }
    return key();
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
    // An empty host is passed as a null node, which without AI_PASSIVE means the loopback address.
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
