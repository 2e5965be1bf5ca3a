#pragma once

#include <sys/socket.h>

#include <optional>
#include <string>

namespace engine {

// A UDP address (IPv4 or IPv6), compared byte for byte so it can key a table.
struct NetAddress {
    sockaddr_storage ss{};
    socklen_t len = 0;

    std::string key() const;       // the raw bytes, for tables and cookies
    std::string host_key() const;  // the host's address without the port, for caps per host
    std::string text() const; // "127.0.0.1:8412", for diagnostics
    bool operator==(const NetAddress& o) const { return key() == o.key(); }

    // The first address `host` resolves to for UDP; empty when it does not.
    static std::optional<NetAddress> resolve(const std::string& host, int port);
};

}  // namespace engine
