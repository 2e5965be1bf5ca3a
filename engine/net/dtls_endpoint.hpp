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
//
// A server spends nothing on an address until it proves it can receive: a
// ClientHello without a valid cookie is answered statelessly with a
// HelloVerifyRequest (the cookie is an HMAC of the address and of the hello's
// random and session id, under a secret drawn at start and rotated, the
// previous one still accepted for a grace period) and forgotten. Only a hello
// carrying a valid cookie makes a session, so forged source addresses cannot
// take a real client's place. Handshakes in progress are capped in all and
// per host; when either cap is full the handshake that has been quiet longest
// gives way, the asking host's own first, so a few stalled handshakes cannot
// lock others out. Each handshake has a time limit; retransmission timers are
// polled on every `poll`. No threads: everything happens inside `poll` and
// `send`.
class DtlsEndpoint final {
public:
    struct Limits {
        int max_handshakes = 16;
        int max_handshakes_per_host = 4;
        int max_sessions = 72;                  // established sessions, before the hello sorts them
        int64_t handshake_timeout_ms = 10000;   // a connection not up by then is refused
        int64_t cookie_rotation_ms = 300000;    // the cookie secret is redrawn this often
        int64_t cookie_grace_ms = 30000;        // and the previous one still accepted this long
    };
    // What a server has done with what arrived, for tests and benchmarks that
    // measure an attack by the work it caused.
    struct Stats {
        int64_t cookies_sent = 0;        // HelloVerifyRequests, each costing one HMAC and no state
        int64_t handshakes_started = 0;  // sessions made for a valid cookie
        int64_t handshakes_evicted = 0;  // quiet handshakes that gave way to a new one
        int64_t hellos_turned_away = 0;  // valid cookies with no room even after eviction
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
    std::string host_of(int session) const;    // `NetAddress::host_key` of the peer
    std::string cipher_of(int session) const;  // the suite an established session agreed on
    const Stats& stats() const { return _stats; }

private:
    struct Session {
        DtlsEndpoint* dono = nullptr;
        int id = 0;
        NetAddress addr;
        ssl_st* ssl = nullptr;
        std::deque<std::string> inbox;
        bool established = false;
        int64_t started_ms = 0;
        int64_t heard_ms = 0;  // the last datagram from the peer
        std::string hello;     // the ClientHello its cookie is bound to, until established
    };

    DtlsEndpoint() = default;
    bool _make_bio_method();
    std::unique_ptr<Session> _make_session(const NetAddress& addr);
    Session* _adopt(std::unique_ptr<Session> s, int64_t now_ms);
    bool _new_gatekeeper();
    void _drive(Session& s);
    void _fail(Session& s, const std::string& motivo);
    void _read_socket(int64_t now_ms);
    void _on_unknown(const NetAddress& de, std::string datagram, int64_t now_ms);
    bool _room_for_handshake(const NetAddress& addr);
    void _evict_quietest(const std::string& host);
    void _rotate_secret(int64_t now_ms);
    int _take_id();

    static int _bio_write(bio_st* b, const char* data, int len);
    static int _bio_read(bio_st* b, char* data, int len);
    static long _bio_ctrl(bio_st* b, int cmd, long num, void* ptr);
    static int _bio_create(bio_st* b);
    static bool _cookie_under(const Session& s, const std::string& segredo, unsigned char* cookie, unsigned int* len);
    static int _make_cookie(ssl_st* ssl, unsigned char* cookie, unsigned int* len);
    static int _check_cookie(ssl_st* ssl, const unsigned char* cookie, unsigned int len);

    std::shared_ptr<DtlsOptions> _options;
    Limits _limits;
    UdpSocket _socket;
    bio_method_st* _method = nullptr;
    // The cookie secrets never leave this object.
    std::string _segredo;
    std::string _segredo_anterior;
    int64_t _segredo_desde_ms = -1;
    // A server's stateless gatekeeper: it reads one unknown datagram at a time
    // and becomes a session only when that datagram is a hello with a valid cookie.
    std::unique_ptr<Session> _porteiro;
    NetAddress _remote;        // a client's server
    std::map<int, std::unique_ptr<Session>> _sessions;
    std::map<std::string, int> _by_address;
    std::vector<DtlsEvent> _events;
    std::vector<int> _closing;
    Stats _stats;
    int _next_id = 1;
};

}  // namespace engine
