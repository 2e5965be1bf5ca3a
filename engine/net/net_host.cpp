/*
 * Runs the server or the client end of a game link over a DTLS endpoint. `poll` drives it: DTLS
 * events open connections, feed datagrams through the budgets and the channel link to
 * `_on_message`, or drop connections; then the timeouts are checked and queued channel data is
 * sent. News for the owner gathers in `_events` until `take_events`. A connection's `peer` is its
 * state: 0 until the hello is accepted, then the number of the other side. `_drop` and `_fail`
 * destroy connections, so a `Conn&` must not be used after a call that may reach them.
 */
#include "engine/net/net_host.hpp"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/net/byte_io.hpp"

namespace engine {

namespace {

// The first byte of every channel message says what it is.
enum Tipo : char { HELLO = 'H', WELCOME = 'W', REFUSE = 'R', CALL = 'C' };

constexpr int64_t REFUSAL_GRACE_MS = 1000;  // a refused client has this long to hear why
constexpr int64_t LOGGED_DROPS = 10;

// The version comes before the hash, the order in which `_on_hello` reads them back.
std::string hello(uint32_t versao, uint32_t hash) {
    std::string out(1, HELLO);
    bytes::put_u32(out, versao);
    bytes::put_u32(out, hash);
    return out;
}

}  // namespace

std::unique_ptr<NetHost> NetHost::serve(std::shared_ptr<DtlsOptions> options, const NetAddress& local,
                                        const RpcTable& table, NetHostConfig config, std::string& erro,
                                        int& codigo) {
    std::unique_ptr<NetHost> h(new NetHost());
    h->_server = true;
    h->_config = config;
    // The numbers 0 and 1 are taken, for a connection not yet introduced and for the server, so a
    // smaller `first_peer` is raised to 2.
    h->_next_peer = std::max(config.first_peer, SERVER_PEER + 1);
    h->_table = table;
    // The limits are set from this side's view: what clients may send bounds the incoming
    // messages, what the server may send the outgoing ones. `join` sets the same pair the other
    // way round, and the two must stay mirrored.
    h->_config.channels.max_message = config.max_from_client;
    h->_config.channels.max_send = config.max_from_server;
    // Room for every peer, for the sessions not yet introduced, and one more,
    // so a handshake can always finish while the oldest stranger gives way.
    h->_config.max_unintroduced = std::max(config.max_unintroduced, 1);
    h->_config.max_unintroduced_per_host = std::max(config.max_unintroduced_per_host, 1);
    // With the defaults of 64 peers and 16 unintroduced sessions this gives at least 64 + 16 + 1 =
    // 81.
    h->_config.dtls.max_sessions =
        std::max(config.dtls.max_sessions, config.max_peers + h->_config.max_unintroduced + 1);
    h->_dtls = DtlsEndpoint::listen(std::move(options), local, h->_config.dtls, erro, codigo);
    return h->_dtls ? std::move(h) : nullptr;
}

std::unique_ptr<NetHost> NetHost::join(std::shared_ptr<DtlsOptions> options, const NetAddress& remote,
                                       const RpcTable& table, NetHostConfig config, std::string& erro,
                                       int* codigo) {
    std::unique_ptr<NetHost> h(new NetHost());
    h->_config = config;
    h->_table = table;
    h->_config.channels.max_message = config.max_from_server;
    h->_config.channels.max_send = config.max_from_client;
    h->_config.dtls.handshake_timeout_ms = config.connect_timeout_ms;
    h->_dtls = DtlsEndpoint::connect(std::move(options), remote, erro, codigo);
    return h->_dtls ? std::move(h) : nullptr;
}

// Whatever the links still hold is sent before each session closes. After a failed `serve` or
// `join` the endpoint is null, but then there are no connections either, so the loop body does not
// run.
NetHost::~NetHost() {
    for (auto& [session, c] : _conns) {
        for (const std::string& d : c.link.poll(_agora)) {
            _dtls->send(session, d);
        }
        _dtls->close(session);
    }
}

void NetHost::poll(int64_t now_ms) {
    _agora = now_ms;
    // The client's connect timeout counts from the first poll, not from `join`, because only
    // `poll` brings the clock in.
    if (_started_ms < 0) {
        _started_ms = now_ms;
    }
    if (_acabou) {
        return;
    }
    _dtls->poll(now_ms);
    for (DtlsEvent& e : _dtls->take_events()) {
        switch (e.kind) {
            case DtlsEvent::Kind::OPENED: _on_opened(e.session, now_ms); break;
            case DtlsEvent::Kind::DATAGRAM: _on_datagram(e.session, e.data, now_ms); break;
            case DtlsEvent::Kind::CLOSED: _on_closed(e.session, e.data); break;
        }
        // A client that has just failed or lost its server has no connection left to handle the
        // remaining events with.
        if (_acabou) {
            return;
        }
    }
    // Runs after the datagrams, so a hello or a welcome that came in with this poll counts before
    // its deadline is judged.
    _check_times(now_ms);
    if (_acabou) {
        return;
    }
    // Sending comes last, so that answers queued by the handlers above can leave in this same
    // poll.
    for (auto& [session, c] : _conns) {
        for (const std::string& d : c.link.poll(now_ms)) {
            _dtls->send(session, d);
        }
    }
}

void NetHost::_check_times(int64_t now_ms) {
    if (!_server && !is_connected() && now_ms - _started_ms >= _config.connect_timeout_ms) {
        _fail("no answer from the server");
        return;
    }
    // The sessions to drop are collected first, since `_drop` erases from `_conns` and would break
    // the loop over it.
    std::vector<std::pair<int, std::string>> cair;
    for (auto& [session, c] : _conns) {
        // The first matching reason wins. A refused connection still has peer 0, so the hello
        // timeout below skips it and it lives until its own closing time.
        if (c.close_at_ms >= 0 && now_ms >= c.close_at_ms) {
            cair.emplace_back(session, "recusado");
        } else if (c.link.overflowed()) {
            cair.emplace_back(session, "resend queue full");
        } else if (c.link.timed_out(now_ms)) {
            cair.emplace_back(session, "silencio");
        } else if (_server && c.peer == 0 && c.close_at_ms < 0 && now_ms - c.opened_ms >= _config.hello_timeout_ms) {
            cair.emplace_back(session, "no hello");
        }
    }
    for (const auto& [session, motivo] : cair) {
        _dtls->close(session);
        _drop(session, motivo);
    }
}

// Before a new session joins the ones not yet introduced, the oldest of its
// own host gives way when that host is at its cap, else the oldest of all
// when they are at theirs; one still within its grace keeps its place (the
// caps then stretch for a moment, bounded by the DTLS session cap).
void NetHost::_make_room_for(const std::string& host) {
    // The first round applies the cap of the host, the second the cap over all hosts. The new
    // session is not in `_conns` yet, so the test is `n >= teto`: with a cap of 4 and 4 waiting,
    // one leaves and the new one makes 4 again. A round drops at most one session, and only if it
    // has used up its grace.
    for (int rodada = 0; rodada < 2; ++rodada) {
        const bool do_host = rodada == 0;
        int n = 0;
        const Conn* velho = nullptr;
        for (const auto& [session, c] : _conns) {
            if (c.peer == 0 && (!do_host || c.host == host)) {
                ++n;
                velho = (!velho || c.opened_ms < velho->opened_ms) ? &c : velho;
            }
        }
        const int teto = do_host ? _config.max_unintroduced_per_host : _config.max_unintroduced;
        if (velho && n >= teto && _agora - velho->opened_ms >= _config.unintroduced_grace_ms) {
            // The number is copied because `_drop` destroys the connection `velho` points to.
            const int s = velho->session;
            _dtls->close(s);
            _drop(s, "no hello");
        }
    }
}

void NetHost::_on_opened(int session, int64_t now_ms) {
    const std::string host = _dtls->host_of(session);
    if (_server) {
        _make_room_for(host);
    }
    Conn c{session, ChannelLink(_config.channels, now_ms)};
    c.host = host;
    c.opened_ms = now_ms;
    // Both budgets start full, so a new client can send a whole burst at once.
    c.fichas = _config.datagram_burst;
    c.fichas_ms = now_ms;
    c.chamadas = _config.call_burst;
    c.chamadas_ms = now_ms;
    auto [it, novo] = _conns.emplace(session, std::move(c));
    // The client speaks first. The server takes a hello only on channel 0 and reliable, so these
    // two arguments must match the test in `_on_message`.
    if (!_server) {
        it->second.link.send(0, true, hello(_config.protocol_version, _table.hash()));
    }
}

// A token bucket for datagrams, applied by the server only. At 400 per second, 10 ms give back 4
// tokens, up to the burst of 800; a datagram costs one and is refused when less than one is left.
bool NetHost::_spend(Conn& c, int64_t now_ms) {
    if (!_server) {
        return true;
    }
    c.fichas = std::min(_config.datagram_burst,
                        c.fichas + static_cast<double>(now_ms - c.fichas_ms) * _config.datagrams_per_second / 1000.0);
    c.fichas_ms = now_ms;
    if (c.fichas < 1.0) {
        ++_excesso;
        return false;
    }
    c.fichas -= 1.0;
    return true;
}

// A second token bucket, for calls, with a debt beside it. Refused calls add 1 to `excesso`, which
// drains at the same rate as the budget refills. With 100 calls per second allowed and 300
// arriving on an empty budget, 200 are refused and 100 drain away each second, so the debt passes
// 400 after about four seconds. Time comes from `_agora`, so calls handled in one poll get no
// refill between them.
bool NetHost::_spend_call(Conn& c) {
    if (!_server) {
        return true;
    }
    const double passou = static_cast<double>(std::max<int64_t>(0, _agora - c.chamadas_ms)) / 1000.0;
    c.chamadas_ms = _agora;
    c.chamadas = std::min(_config.call_burst, c.chamadas + passou * _config.calls_per_second);
    c.excesso = std::max(0.0, c.excesso - passou * _config.calls_per_second);
    if (c.chamadas >= 1.0) {
        c.chamadas -= 1.0;
        return true;
    }
    ++_acima_do_orcamento;
    c.excesso += 1.0;
    return false;
}

void NetHost::_on_datagram(int session, const std::string& data, int64_t now_ms) {
    auto it = _conns.find(session);
    // A datagram over the budget is discarded before the channel link sees it.
    if (it == _conns.end() || !_spend(it->second, now_ms)) {
        return;
    }
    Conn& c = it->second;
    if (!c.link.receive(data, now_ms)) {
        Log::warning("Net: invalid datagram from " + _dtls->address_of(session) + "; connection closed");
        _dtls->close(session);
        _drop(session, "invalid datagram");
        return;
    }
    for (const ChannelMessage& m : c.link.take_received()) {
        _on_message(c, m);
        // The message may have dropped this session, which leaves `c` dangling, so the test looks
        // the session up by number instead of reading `c`.
        if (_acabou || _conns.find(session) == _conns.end()) {
            return;
        }
    }
}

// Sorts a message by its first byte and the state of the connection. On the server an unintroduced
// session can only say hello; on a client a welcome or a refusal counts only until it is
// connected. What is left must be a call, and it passes the call budget, the decoding and the
// channel check before it becomes an event.
void NetHost::_on_message(Conn& c, const ChannelMessage& m) {
    if (m.payload.empty()) {
        ++_descartadas;
        return;
    }
    const char tipo = m.payload[0];
    const std::string_view corpo = std::string_view(m.payload).substr(1);
    if (_server && c.peer == 0) {
        // A session already refused has a closing time set, so a second hello from it is only
        // counted as dropped.
        if (tipo == HELLO && m.channel == 0 && m.reliable && c.close_at_ms < 0) {
            _on_hello(c, corpo);
        } else {
            ++_descartadas;  // nothing counts before the hello is accepted
        }
        return;
    }
    if (!_server && tipo == WELCOME && !is_connected()) {
        bytes::Reader in(corpo);
        uint32_t peer = 0;
        // The number must fit a positive `int` and be above 1, since 0 and 1 have their own
        // meaning.
        if (!in.u32(peer) || peer <= static_cast<uint32_t>(SERVER_PEER) || peer > 0x7fffffff) {
            _fail("invalid answer from the server");
            return;
        }
        _meu_peer = static_cast<int>(peer);
        // This is what makes `is_connected` true; a later welcome or refusal is then counted as
        // dropped.
        c.peer = SERVER_PEER;
        _events.push_back({NetEvent::Kind::CONNECTED, SERVER_PEER, {}, {}});
        return;
    }
    if (!_server && tipo == REFUSE && !is_connected()) {
        // `_fail` clears `_conns`, so `c` is gone once it returns.
        _fail(std::string(corpo));
        return;
    }
    if (tipo != CALL || c.peer == 0) {
        ++_descartadas;
        return;
    }
    // Charged before decoding, so calls over the budget cost no decoding work. They count in
    // `_acima_do_orcamento`, not in `_descartadas`.
    if (!_spend_call(c)) {
        if (c.excesso > _config.call_excess) {
            Log::warning("Net: peer " + std::to_string(c.peer) + " disconnected: too many calls");
            const int s = c.session;
            _dtls->close(s);
            _drop(s, "too many calls");
        }
        return;
    }
    std::string motivo;
    ++_decodificadas;
    std::optional<RpcCall> call = _table.decode(corpo, c.peer, motivo);
    // A call that decodes well must also have come by the channel and transfer it declares. In
    // that case `motivo` is still empty, and the log line below supplies its own text.
    if (!call || call->decl.channel != m.channel ||
        (call->decl.transfer == RpcTransfer::RELIABLE) != m.reliable) {
        ++_descartadas;
        // A few lines name the fault; a peer that keeps at it cannot flood the log.
        if (++c.descartes <= LOGGED_DROPS || c.descartes % 1000 == 0) {
            Log::warning("Net: call dropped from peer " + std::to_string(c.peer) + " (" +
                         std::to_string(c.descartes) + "): " +
                         (motivo.empty() ? std::string("wrong channel or transfer") : motivo));
        }
        return;
    }
    _events.push_back({NetEvent::Kind::CALL, c.peer, {}, std::move(*call)});
}

// The checks run from the form of the hello to the room on the server, and the first that fails
// gives the reason. Bytes left over after the two numbers make it unreadable. This connection
// still has peer 0, so `peers()` does not count it against `max_peers`.
void NetHost::_on_hello(Conn& c, std::string_view corpo) {
    bytes::Reader in(corpo);
    uint32_t versao = 0;
    uint32_t hash = 0;
    if (!in.u32(versao) || !in.u32(hash) || !in.empty()) {
        _refuse(c, "apresentacao ilegivel");
    } else if (versao != _config.protocol_version) {
        _refuse(c, "other protocol version (server " + std::to_string(_config.protocol_version) +
                       ", client " + std::to_string(versao) + ")");
    } else if (hash != _table.hash()) {
        _refuse(c, "other call table: update the game");
    } else if (static_cast<int>(peers().size()) >= _config.max_peers) {
        _refuse(c, "server full");
    } else if (_next_peer == std::numeric_limits<int>::max()) {
        // Numbers are never reused in a run; after 2^31 of them a restart gives new ones.
        _refuse(c, "no peer numbers left: restart the server");
    } else {
        // The check above keeps this increment from overflowing.
        c.peer = _next_peer++;
        std::string w(1, WELCOME);
        bytes::put_u32(w, static_cast<uint32_t>(c.peer));
        // Queued before the owner can learn of the peer, so the welcome enters the link ahead of
        // the owner's calls.
        c.link.send(0, true, w);
        _events.push_back({NetEvent::Kind::PEER_CONNECTED, c.peer, {}, {}});
    }
}

// Queues the reason and leaves the session open for the grace: refused at 5000 ms, it is closed by
// the first poll at 6000 or later. Its peer stays 0, so the owner gets no event when it goes.
void NetHost::_refuse(Conn& c, const std::string& motivo) {
    Log::info("Net: connection from " + _dtls->address_of(c.session) + " refused: " + motivo);
    c.link.send(0, true, std::string(1, REFUSE) + motivo);
    c.close_at_ms = _agora + REFUSAL_GRACE_MS;
}

void NetHost::_on_closed(int session, const std::string& motivo) { _drop(session, motivo); }

// Forgets a connection and tells the owner; closing the DTLS session is left to the caller. On the
// server only a peer that had a number causes an event, so a second drop of the same session is
// silent. On a client the loss ends the host: SERVER_GONE after the welcome, CONNECTION_FAILED
// before it.
void NetHost::_drop(int session, const std::string& motivo) {
    auto it = _conns.find(session);
    const int peer = it == _conns.end() ? 0 : it->second.peer;
    if (it != _conns.end()) {
        _conns.erase(it);
    }
    if (_server) {
        if (peer != 0) {
            _events.push_back({NetEvent::Kind::PEER_DISCONNECTED, peer, motivo, {}});
        }
        return;
    }
    if (peer != 0) {
        _acabou = true;
        _events.push_back({NetEvent::Kind::SERVER_GONE, SERVER_PEER, motivo, {}});
    } else {
        _fail(motivo);
    }
}

// Reached only on a client. The guard on `_acabou` gives the owner a single closing event, even if
// the session is reported closed again later.
void NetHost::_fail(const std::string& motivo) {
    if (_acabou) {
        return;
    }
    _acabou = true;
    for (auto& [session, c] : _conns) {
        _dtls->close(session);
    }
    _conns.clear();
    _events.push_back({NetEvent::Kind::CONNECTION_FAILED, 0, motivo, {}});
}

std::vector<NetEvent> NetHost::take_events() {
    std::vector<NetEvent> out;
    out.swap(_events);
    return out;
}

NetHost::Conn* NetHost::_conn_of_peer(int peer) {
    return const_cast<Conn*>(std::as_const(*this)._conn_of_peer(peer));
}

const NetHost::Conn* NetHost::_conn_of_peer(int peer) const {
    // Unintroduced connections have peer 0, so a lookup for 0 must not reach the loop.
    if (peer <= 0) {
        return nullptr;
    }
    for (const auto& [session, c] : _conns) {
        if (c.peer == peer && c.close_at_ms < 0) {
            return &c;
        }
    }
    return nullptr;
}

std::string NetHost::peer_address(int peer) const {
    const Conn* c = _conn_of_peer(peer);
    return c ? _dtls->address_of(c->session) : std::string();
}

bool NetHost::call(int peer, std::string_view name, const Variant& args) {
    const RpcDecl* d = _table.find(name);
    std::optional<std::string> bytes = _table.encode(name, args);
    // `encode` checks the arguments against the declaration, so a null result covers a bad
    // argument as well as an unknown name.
    if (!d || !bytes) {
        Log::warning("Net: call " + std::string(name) + " does not fit the call table");
        return false;
    }
    return call_raw(peer, d->channel, d->transfer == RpcTransfer::RELIABLE, *bytes);
}

bool NetHost::call_raw(int peer, int channel, bool reliable, std::string_view bytes) {
    // A client can reach only the server; another number becomes -1, which finds nobody. The
    // message waits in the link until the next `poll` or the destructor sends it.
    Conn* c = _conn_of_peer(_server ? peer : (peer == SERVER_PEER ? SERVER_PEER : -1));
    if (!c || _acabou) {
        return false;
    }
    return c->link.send(channel, reliable, std::string(1, CALL) + std::string(bytes));
}

// Unlike the destructor, this does not send what is still queued in the link.
void NetHost::disconnect_peer(int peer) {
    for (auto& [session, c] : _conns) {
        if (c.peer == peer) {
            // `session` refers to the key inside the map entry that `_drop` erases, so a copy is
            // needed, and the loop must end right after.
            const int s = session;
            _dtls->close(s);
            _drop(s, "disconnected");
            return;
        }
    }
}

std::size_t NetHost::unacked_bytes(int peer) const {
    for (const auto& [session, c] : _conns) {
        if (c.peer == peer) {
            return c.link.unacked_bytes();
        }
    }
    return 0;
}

bool NetHost::is_connected() const {
    if (_server || _acabou) {
        return false;
    }
    return std::any_of(_conns.begin(), _conns.end(), [](const auto& p) { return p.second.peer == SERVER_PEER; });
}

bool NetHost::has_peer(int peer) const {
    return peer > 0 && std::any_of(_conns.begin(), _conns.end(), [peer](const auto& p) {
               return p.second.peer == peer && p.second.close_at_ms < 0;
           });
}

std::vector<int> NetHost::peers() const {
    std::vector<int> out;
    if (!_server) {
        return out;
    }
    for (const auto& [session, c] : _conns) {
        if (c.peer != 0 && c.close_at_ms < 0) {
            out.push_back(c.peer);
        }
    }
    // `_conns` is ordered by session, not by peer: if session 5 says hello before session 4, the
    // peers come out as 3, 2 without this sort.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
