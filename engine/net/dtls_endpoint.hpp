#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/dtls_options.hpp"
#include "engine/net/udp_socket.hpp"

struct bio_method_st;
struct bio_st;
struct ssl_st;

namespace engine {

// What a DTLS endpoint reports: a session up, one decrypted datagram, or a
// session over (with the reason, for the client's diagnostics).
struct DtlsEvent {
    enum class Kind { OPENED, DATAGRAM, CLOSED };
    Kind kind = Kind::DATAGRAM;
    int session = 0;
    std::string data;
};

// One UDP socket carrying DTLS 1.2 sessions: a server keeps one per peer
// address, a client one towards its server. Each session reads and writes
// through a small BIO of our own that hands OpenSSL exactly one datagram per
// read and sends one per write (a memory BIO would lose the boundaries).
// A server answers a new address with a HelloVerify cookie (HMAC-SHA-256 of
// the address under a secret drawn at start) before it spends anything on the
// handshake, caps the handshakes in progress (when full, the oldest one that
// has not shown a cookie yet gives way) and gives each a time limit. Handshake
// retransmission timers are polled on every `poll`. No threads: everything
// happens inside `poll` and `send`.
class DtlsEndpoint final {
public:
    struct Limits {
        int max_handshakes = 16;
        int max_sessions = 72;                  // established sessions, before the hello sorts them
        int64_t handshake_timeout_ms = 10000;   // a connection not up by then is refused
    };

    static std::unique_ptr<DtlsEndpoint> listen(std::shared_ptr<DtlsOptions> options, const NetAddress& local,
                                                Limits limits, std::string& erro, int& codigo);
    static std::unique_ptr<DtlsEndpoint> connect(std::shared_ptr<DtlsOptions> options, const NetAddress& remote,
                                                 std::string& erro, int* codigo = nullptr);
    ~DtlsEndpoint();
    DtlsEndpoint(const DtlsEndpoint&) = delete;
    DtlsEndpoint& operator=(const DtlsEndpoint&) = delete;

    void poll(int64_t now_ms);
    std::vector<DtlsEvent> take_events();
    bool send(int session, std::string_view datagram);
    // Says goodbye (close_notify) and forgets the session, with no CLOSED event.
    void close(int session);

    int local_port() const { return _socket.local_port(); }
    int handshakes_in_progress() const;
    int session_count() const { return static_cast<int>(_sessions.size()); }
    std::string address_of(int session) const;

private:
    struct Session {
        DtlsEndpoint* dono = nullptr;
        int id = 0;
        NetAddress addr;
        ssl_st* ssl = nullptr;
        std::deque<std::string> inbox;
        bool established = false;
        bool cookie_ok = false;
        int64_t started_ms = 0;
    };

    DtlsEndpoint() = default;
    bool _make_bio_method();
    Session* _new_session(const NetAddress& addr, int64_t now_ms);
    void _drive(Session& s);
    void _fail(Session& s, const std::string& motivo);
    void _read_socket(int64_t now_ms);
    bool _room_for_handshake();

    static int _bio_write(bio_st* b, const char* data, int len);
    static int _bio_read(bio_st* b, char* data, int len);
    static long _bio_ctrl(bio_st* b, int cmd, long num, void* ptr);
    static int _bio_create(bio_st* b);
    static int _make_cookie(ssl_st* ssl, unsigned char* cookie, unsigned int* len);
    static int _check_cookie(ssl_st* ssl, const unsigned char* cookie, unsigned int len);

    std::shared_ptr<DtlsOptions> _options;
    Limits _limits;
    UdpSocket _socket;
    bio_method_st* _method = nullptr;
    std::string _segredo;  // the cookie secret, never leaves this object
    NetAddress _remote;    // a client's server
    std::map<int, std::unique_ptr<Session>> _sessions;
    std::map<std::string, int> _by_address;
    std::vector<DtlsEvent> _events;
    std::vector<int> _closing;
    int _next_id = 1;
};

}  // namespace engine
