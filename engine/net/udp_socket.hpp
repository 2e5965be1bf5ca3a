#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/net/net_address.hpp"

namespace engine {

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
