#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A UDP address (IPv4 or IPv6), compared byte for byte so it can key a table.
struct NetAddress {
    sockaddr_storage ss{};
    socklen_t len = 0;

    std::string key() const;  // the raw bytes, for tables and cookies
    std::string text() const; // "127.0.0.1:8412", for diagnostics
    bool operator==(const NetAddress& o) const { return key() == o.key(); }

    // The first address `host` resolves to for UDP; empty when it does not.
    static std::optional<NetAddress> resolve(const std::string& host, int port);
};

// A non-blocking UDP socket. Reading never waits: an empty result means
// nothing is queued. Errors are results (`last_error` holds errno).
class UdpSocket final {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Port 0 picks a free one; `local_port` tells which.
    bool bind(const NetAddress& local);
    bool open_for(const NetAddress& remote);  // an unbound socket of the remote's family
    void close();
    bool is_open() const { return _fd >= 0; }
    int local_port() const;
    int last_error() const { return _erro; }

    bool send_to(const NetAddress& to, std::string_view datagram);
    // One datagram, or empty when none waits; `from` names the sender.
    std::optional<std::string> receive(NetAddress& from);

private:
    int _fd = -1;
    int _erro = 0;
};

}  // namespace engine
