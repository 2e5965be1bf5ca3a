/*
 * Wraps one non-blocking datagram descriptor for sending and receiving whole packets. `bind`
 * builds on `open_for`, and both begin by closing whatever was open, so one object can be reused.
 * Sending and receiving need one of them to have succeeded first. A system call that fails while
 * opening, binding, sending or receiving leaves errno in `_erro`, which a later success does not
 * clear.
 */
#include "engine/net/udp_socket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The UDP length field is 16 bits, so a datagram fits here whole.
constexpr std::size_t MAX_UDP = 65536;

}  // namespace

UdpSocket::~UdpSocket() { close(); }

void UdpSocket::close() {
    if (_fd >= 0) {
        ::close(_fd);
        _fd = -1;
    }
}

bool UdpSocket::open_for(const NetAddress& remote) {
    close();
    _fd = ::socket(remote.ss.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_fd < 0) {
        _erro = errno;
        return false;
    }
    return true;
}

bool UdpSocket::bind(const NetAddress& local) {
    if (!open_for(local)) {
        return false;
    }
    if (::bind(_fd, reinterpret_cast<const sockaddr*>(&local.ss), local.len) != 0) {
        // Saved before `close`, whose own system call may overwrite errno.
        _erro = errno;
        close();
        return false;
    }
    return true;
}

int UdpSocket::local_port() const {
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    if (_fd < 0 || getsockname(_fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) {
        return -1;
    }
    if (ss.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in*>(&ss)->sin_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in6*>(&ss)->sin6_port);
}

bool UdpSocket::send_to(const NetAddress& to, std::string_view datagram) {
    if (_fd < 0) {
        return false;
    }
    const ssize_t n = ::sendto(_fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to.ss),
                               to.len);
    if (n < 0) {
        _erro = errno;
        return false;
    }
    return true;
}

std::optional<std::string> UdpSocket::receive(NetAddress& from) {
    if (_fd < 0) {
        return std::nullopt;
    }
    std::string buf(MAX_UDP, '\0');
    from.len = sizeof from.ss;
    const ssize_t n = ::recvfrom(_fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from.ss), &from.len);
    if (n < 0) {
        _erro = errno;
        return std::nullopt;
    }
    // An empty datagram has n = 0 and returns an empty string, which is distinct from nullopt.
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

}  // namespace engine
