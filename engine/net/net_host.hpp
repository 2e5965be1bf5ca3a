#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "engine/net/channel_link.hpp"
#include "engine/net/dtls_endpoint.hpp"
#include "engine/net/rpc_table.hpp"

namespace engine {

// What the transport tells its owner, in arrival order.
struct NetEvent {
    enum class Kind { PEER_CONNECTED, PEER_DISCONNECTED, CONNECTED, CONNECTION_FAILED, SERVER_GONE, CALL };
    Kind kind = Kind::CALL;
    int peer = 0;
    std::string reason;  // why a connection failed
    RpcCall call;        // for CALL: checked against the table, from `peer`
};

struct NetHostConfig {
    int max_peers = 64;
    // The first client's number; a server hosting again in the same run
    // starts after the last one it gave, so no number is ever reused.
    int first_peer = 2;
    uint32_t protocol_version = 1;
    int64_t connect_timeout_ms = 10000;     // a connection not up by then is refused
    int64_t hello_timeout_ms = 3000;        // a session that has not said hello by then is dropped
    // Sessions up but not yet introduced by their hello (refused ones waiting
    // to hear why count too), in all and per host: past either cap the oldest
    // gives way once it has had `unintroduced_grace_ms` to speak, so silent
    // sessions cannot hold every slot and a client mid-hello is never cut.
    int max_unintroduced = 16;
    int max_unintroduced_per_host = 4;
    int64_t unintroduced_grace_ms = 1000;
    double datagrams_per_second = 400.0;    // per client, far above what a game client sends
    double datagram_burst = 800.0;
    // Calls per client, counted before they are decoded: a datagram holds
    // dozens of small calls, so the datagram cap alone lets thousands through.
    // Calls over the budget are dropped and counted; a client whose dropped
    // calls outrun the budget's refill by `call_excess` is disconnected.
    double calls_per_second = 100.0;
    double call_burst = 200.0;
    double call_excess = 400.0;
    std::size_t max_from_client = 64 * 1024;
    std::size_t max_from_server = 1024 * 1024;
    ChannelConfig channels;
    DtlsEndpoint::Limits dtls;
};

// A game host on one UDP socket: a server for up to `max_peers` clients or a
// client of one server, each link a DTLS session carrying our channels. Once a
// session is up the client says hello with the protocol version and the hash
// of its call table; the server answers with the client's peer number (the
// server is 1, clients from 2 up, never reused in a run) or a refusal with a
// reason: other version, other call table, server full. Nothing a peer sends
// before its hello is accepted reaches the owner. Remote calls go by name
// through the table, on the channel and transfer it declares, and arrive
// checked; a failed check is counted and dropped. A client link over its
// datagram rate cap loses the excess; calls past a client's call budget are
// dropped, and one that keeps at it is disconnected. A peer whose resend
// queue passes its cap, or that stops acknowledging, is dropped with the
// reason. Polled once per frame on the main thread.
class NetHost final {
public:
    static constexpr int SERVER_PEER = RpcTable::AUTHORITY_PEER;

    static std::unique_ptr<NetHost> serve(std::shared_ptr<DtlsOptions> options, const NetAddress& local,
                                          const RpcTable& table, NetHostConfig config, std::string& erro,
                                          int& codigo);
    // On failure `erro` says what failed and `codigo`, when given, the
    // platform's or the TLS library's error code.
    static std::unique_ptr<NetHost> join(std::shared_ptr<DtlsOptions> options, const NetAddress& remote,
                                         const RpcTable& table, NetHostConfig config, std::string& erro,
                                         int* codigo = nullptr);
    // Says goodbye to every peer, so they hear of it at once instead of by silence.
    ~NetHost();
    NetHost(const NetHost&) = delete;
    NetHost& operator=(const NetHost&) = delete;

    void poll(int64_t now_ms);
    std::vector<NetEvent> take_events();

    // False when the call does not fit the table or the peer is not connected
    // (sending to nobody is a safe no-op).
    bool call(int peer, std::string_view name, const Variant& args);
    // Sends raw call bytes as they are: for tests that play a foreign client.
    bool call_raw(int peer, int channel, bool reliable, std::string_view bytes);
    // Closes the peer's link at once; it leaves with PEER_DISCONNECTED.
    void disconnect_peer(int peer);
    // "host:port" of a connected peer; empty for an unknown one.
    std::string peer_address(int peer) const;

    bool is_server() const { return _server; }
    bool is_connected() const;  // a client whose hello was accepted
    bool has_peer(int peer) const;
    std::vector<int> peers() const;
    int my_peer() const { return _server ? SERVER_PEER : _meu_peer; }
    int local_port() const { return _dtls ? _dtls->local_port() : -1; }
    int next_peer() const { return _next_peer; }
    int64_t dropped_calls() const { return _descartadas; }
    int64_t dropped_datagrams() const { return _excesso; }
    int64_t calls_over_budget() const { return _acima_do_orcamento; }
    int64_t calls_decoded() const { return _decodificadas; }
    // Bytes waiting for an acknowledgement towards one peer (0 for none).
    std::size_t unacked_bytes(int peer) const;
    const DtlsEndpoint::Stats& dtls_stats() const { return _dtls->stats(); }
    int sessions() const { return _dtls->session_count(); }

private:
    struct Conn {
        int session = 0;
        ChannelLink link;
        int peer = 0;  // 0 until the hello is accepted
        int64_t opened_ms = 0;
        int64_t close_at_ms = -1;  // a refused peer gets time to hear why
        std::string host{};
        double fichas = 0.0;
        int64_t fichas_ms = 0;
        double chamadas = 0.0;  // the call budget left
        double excesso = 0.0;   // calls dropped over it, draining at the budget's rate
        int64_t chamadas_ms = 0;
        int64_t descartes = 0;
    };

    NetHost() = default;
    void _on_opened(int session, int64_t now_ms);
    void _on_datagram(int session, const std::string& data, int64_t now_ms);
    void _on_closed(int session, const std::string& motivo);
    void _on_message(Conn& c, const ChannelMessage& m);
    void _on_hello(Conn& c, std::string_view corpo);
    void _refuse(Conn& c, const std::string& motivo);
    void _drop(int session, const std::string& motivo);
    void _fail(const std::string& motivo);
    bool _spend(Conn& c, int64_t now_ms);
    bool _spend_call(Conn& c);
    void _make_room_for(const std::string& host);
    void _check_times(int64_t now_ms);
    Conn* _conn_of_peer(int peer);
    const Conn* _conn_of_peer(int peer) const;

    bool _server = false;
    NetHostConfig _config;
    RpcTable _table;
    std::unique_ptr<DtlsEndpoint> _dtls;
    std::map<int, Conn> _conns;  // by DTLS session
    std::vector<NetEvent> _events;
    int _next_peer = SERVER_PEER + 1;
    int _meu_peer = 0;
    bool _acabou = false;  // a client whose link failed or ended
    int64_t _agora = 0;
    int64_t _started_ms = -1;
    int64_t _descartadas = 0;
    int64_t _excesso = 0;
    int64_t _acima_do_orcamento = 0;
    int64_t _decodificadas = 0;
};

}  // namespace engine
