/*
 * Runs DTLS sessions over one UDP socket, with OpenSSL reading and writing through callbacks
 * instead of owning the socket. Control enters through `poll`: it reads datagrams, finds the
 * session by sender address, queues the bytes in that session's inbox and drives OpenSSL, which
 * pulls them back out through `_bio_read`. On a server, unknown senders go to a spare session that
 * checks cookies and is promoted when one is valid. Results pile up as events until `take_events`
 * collects them. Failed sessions are only marked while work is under way and freed at the end of
 * `poll`, so references and iterators stay valid meanwhile. `_sessions` and `_by_address` must
 * change together.
 */
#include "engine/net/dtls_endpoint.hpp"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr int LINK_MTU = 1400;           // our own datagrams stay near 1,200 bytes plus DTLS overhead
constexpr std::size_t SECRET_BYTES = 32;
constexpr std::size_t INBOX_CAP = 64;    // datagrams waiting for one session between polls
constexpr int MAX_RECORD = 16384 + 2048;
constexpr int EX_SESSION = 0;            // the SSL's ex-data slot holding its Session
constexpr int MAX_READS_PER_POLL = 4096; // a flood waits for the next frame instead of stalling this one

// A first datagram worth a handshake: a DTLS handshake record holding a
// ClientHello. Anything else from an unknown address is noise.
bool looks_like_client_hello(std::string_view d) {
    // The size test guards the read at index 13: a datagram must be longer than 13 + 12 = 25
    // bytes, so 25 is rejected and 26 goes on to the two type checks.
    constexpr std::size_t RECORD_HEADER = 13;
    return d.size() > RECORD_HEADER + 12 && static_cast<uint8_t>(d[0]) == 22 &&
           static_cast<uint8_t>(d[RECORD_HEADER]) == 1;
}

}  // namespace

int DtlsEndpoint::_bio_create(bio_st* b) {
    // OpenSSL refuses reads and writes on a BIO not marked initialised, and a new one starts
    // unmarked.
    BIO_set_init(b, 1);
    return 1;
}

int DtlsEndpoint::_bio_write(bio_st* b, const char* data, int len) {
    auto* s = static_cast<Session*>(BIO_get_data(b));
    if (!s || len < 0) {
        return -1;
    }
    // A lost send is UDP's ordinary weather; DTLS and our channels resend.
    s->dono->_socket.send_to(s->addr, std::string_view(data, static_cast<std::size_t>(len)));
    // Reports the full length whatever the socket did, so OpenSSL never sees a lost send as a
    // broken connection; its retransmission timer covers lost handshake flights.
    return len;
}

int DtlsEndpoint::_bio_read(bio_st* b, char* data, int len) {
    auto* s = static_cast<Session*>(BIO_get_data(b));
    // A retry flag left over from an earlier empty read would make this read look unfinished.
    BIO_clear_retry_flags(b);
    if (!s || s->inbox.empty()) {
        // The retry flag is what turns an empty inbox into SSL_ERROR_WANT_READ, which `_drive`
        // treats as "wait for more". Without it, -1 would count as a fatal error and close the
        // session.
        BIO_set_retry_read(b);
        return -1;
    }
    std::string d = std::move(s->inbox.front());
    s->inbox.pop_front();
    // One call consumes one whole datagram. Bytes beyond `len` are dropped, as on a datagram
    // socket, and never carried into the next read, which would join two datagrams.
    const std::size_t n = std::min(d.size(), static_cast<std::size_t>(std::max(len, 0)));
    std::memcpy(data, d.data(), n);
    return static_cast<int>(n);
}

long DtlsEndpoint::_bio_ctrl(bio_st*, int cmd, long, void*) {
    switch (cmd) {
        // OpenSSL flushes after writing a handshake flight and takes 0 as failure. Nothing is
        // buffered here, so success is the true answer.
        case BIO_CTRL_FLUSH: return 1;
        case BIO_CTRL_DGRAM_QUERY_MTU:
        case BIO_CTRL_DGRAM_GET_FALLBACK_MTU: return LINK_MTU;
        // Subtracted from the link MTU to find the room for DTLS records: 1400 - 28 = 1372 bytes.
        case BIO_CTRL_DGRAM_GET_MTU_OVERHEAD: return 28;
        default: return 0;
    }
}

// The cookie binds the address to this very hello: its random and session
// id, which a client repeats in the hello that carries the cookie back.
bool DtlsEndpoint::_cookie_under(const Session& s, const std::string& segredo, unsigned char* cookie,
                                 unsigned int* len) {
    constexpr std::size_t RANDOM_AT = 13 + 12 + 2;  // record header, handshake header, client_version
    constexpr std::size_t RANDOM_BYTES = 32;
    const std::string_view hello = s.hello;
    // The address goes in first, so a cookie sent to one address does not verify from another.
    std::string dados = s.addr.key();
    // The random starts at 13 + 12 + 2 = 27, so the session id's length byte is at 59 and a hello
    // needs at least 60 bytes. A shorter one is bound to the address alone.
    if (hello.size() >= RANDOM_AT + RANDOM_BYTES + 1) {
        // The length byte comes from the peer, so it is clamped to the bytes present. In a 70-byte
        // hello claiming 200, only the 10 bytes after offset 60 are used.
        const std::size_t sid = std::min<std::size_t>(static_cast<uint8_t>(hello[RANDOM_AT + RANDOM_BYTES]),
                                                      hello.size() - (RANDOM_AT + RANDOM_BYTES + 1));
        // The `+ 1` takes in the length byte too: a 32-byte session id adds 32 + 1 + 32 = 65
        // bytes.
        dados.append(hello.substr(RANDOM_AT, RANDOM_BYTES + 1 + sid));
    }
    return HMAC(EVP_sha256(), segredo.data(), static_cast<int>(segredo.size()),
                reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), cookie, len) != nullptr;
}

int DtlsEndpoint::_make_cookie(ssl_st* ssl, unsigned char* cookie, unsigned int* len) {
    // The callback receives only the SSL, so the ex-data slot leads back to the session and,
    // through `dono`, to the endpoint's secret. Endpoints sharing one context therefore keep their
    // own secrets.
    auto* s = static_cast<Session*>(SSL_get_ex_data(ssl, EX_SESSION));
    if (!s || !_cookie_under(*s, s->dono->_segredo, cookie, len)) {
        return 0;
    }
    ++s->dono->_stats.cookies_sent;
    return 1;
}

int DtlsEndpoint::_check_cookie(ssl_st* ssl, const unsigned char* cookie, unsigned int len) {
    auto* s = static_cast<Session*>(SSL_get_ex_data(ssl, EX_SESSION));
    if (!s) {
        return 0;
    }
    // The current secret is tried first, then the previous one, so a client that got its cookie
    // just before a rotation can still finish. An empty previous secret is skipped, since no
    // cookie should verify under it.
    for (const std::string* segredo : {&s->dono->_segredo, &s->dono->_segredo_anterior}) {
        unsigned char esperado[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        if (!segredo->empty() && _cookie_under(*s, *segredo, esperado, &n) && n == len &&
            CRYPTO_memcmp(esperado, cookie, n) == 0) {
            return 1;
        }
    }
    return 0;
}

bool DtlsEndpoint::_make_bio_method() {
    _method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "quorim-datagram");
    return _method && BIO_meth_set_write(_method, _bio_write) == 1 && BIO_meth_set_read(_method, _bio_read) == 1 &&
           BIO_meth_set_ctrl(_method, _bio_ctrl) == 1 && BIO_meth_set_create(_method, _bio_create) == 1;
}

std::unique_ptr<DtlsEndpoint> DtlsEndpoint::listen(std::shared_ptr<DtlsOptions> options, const NetAddress& local,
                                                   Limits limits, std::string& erro, int& codigo) {
    std::unique_ptr<DtlsEndpoint> e(new DtlsEndpoint());
    e->_options = std::move(options);
    e->_limits = limits;
    codigo = 0;
    if (!e->_socket.bind(local)) {
        // `erro` names the layer that failed and `codigo` carries that layer's code: the socket's
        // own error here, OpenSSL's below.
        codigo = e->_socket.last_error();
        erro = "socket";
        return nullptr;
    }
    e->_segredo.resize(SECRET_BYTES);
    if (!e->_options || !e->_options->is_server() || !e->_make_bio_method() ||
        RAND_bytes(reinterpret_cast<unsigned char*>(e->_segredo.data()), static_cast<int>(SECRET_BYTES)) != 1) {
        // The mask keeps the low 31 bits, so OpenSSL's unsigned code becomes a non-negative int.
        codigo = static_cast<int>(ERR_peek_last_error() & 0x7fffffff);
        erro = "dtls";
        return nullptr;
    }
    SSL_CTX_set_cookie_generate_cb(e->_options->ctx(), _make_cookie);
    SSL_CTX_set_cookie_verify_cb(e->_options->ctx(), _check_cookie);
    if (!e->_new_gatekeeper()) {
        codigo = static_cast<int>(ERR_peek_last_error() & 0x7fffffff);
        erro = "dtls";
        return nullptr;
    }
    return e;
}

std::unique_ptr<DtlsEndpoint> DtlsEndpoint::connect(std::shared_ptr<DtlsOptions> options, const NetAddress& remote,
                                                    std::string& erro, int* codigo) {
    std::unique_ptr<DtlsEndpoint> e(new DtlsEndpoint());
    e->_options = std::move(options);
    e->_remote = remote;
    int sem_codigo = 0;
    int& saida = codigo ? *codigo : sem_codigo;
    saida = 0;
    if (!e->_socket.open_for(remote)) {
        saida = e->_socket.last_error();
        erro = "socket";
        return nullptr;
    }
    std::unique_ptr<Session> s = e->_options && !e->_options->is_server() && e->_make_bio_method()
                                     ? e->_make_session(remote)
                                     : nullptr;
    if (!s) {
        // The code is peeked before `openssl_errors` builds the text, because that call empties
        // the error queue.
        saida = static_cast<int>(ERR_peek_last_error() & 0x7fffffff);
        erro = "dtls: " + DtlsOptions::openssl_errors();
        return nullptr;
    }
    e->_drive(*e->_adopt(std::move(s), 0));  // a client's first flight goes out at once
    return e;
}

DtlsEndpoint::~DtlsEndpoint() {
    for (auto& [id, s] : _sessions) {
        // A `Session` does not free its SSL by itself, so each place that discards one must call
        // SSL_free first. That also frees the BIO, which is why the BIO method goes last.
        SSL_free(s->ssl);
    }
    _sessions.clear();
    if (_porteiro) {
        SSL_free(_porteiro->ssl);
    }
    BIO_meth_free(_method);
}

std::unique_ptr<DtlsEndpoint::Session> DtlsEndpoint::_make_session(const NetAddress& addr) {
    auto s = std::make_unique<Session>();
    s->dono = this;
    s->addr = addr;
    s->ssl = SSL_new(_options->ctx());
    BIO* bio = s->ssl ? BIO_new(_method) : nullptr;
    if (!bio) {
        SSL_free(s->ssl);
        return nullptr;
    }
    // The BIO and the SSL both keep this raw pointer. It stays valid when the `unique_ptr` is
    // moved into `_sessions`, because the object itself does not move.
    BIO_set_data(bio, s.get());
    // The same BIO serves both directions and now belongs to the SSL; it must not be freed
    // separately.
    SSL_set_bio(s->ssl, bio, bio);
    SSL_set_ex_data(s->ssl, EX_SESSION, s.get());
    // Keeps OpenSSL from probing for a path MTU, so the fixed figure set next stands.
    SSL_set_options(s->ssl, SSL_OP_NO_QUERY_MTU);
    DTLS_set_link_mtu(s->ssl, LINK_MTU);
    if (_options->is_server()) {
        SSL_set_options(s->ssl, SSL_OP_COOKIE_EXCHANGE);
        SSL_set_accept_state(s->ssl);
    } else {
        // Adds the expected name to certificate verification; without it any name on a trusted
        // certificate would do.
        if (SSL_set1_host(s->ssl, _options->expected_name().c_str()) != 1) {
            SSL_free(s->ssl);
            return nullptr;
        }
        SSL_set_connect_state(s->ssl);
    }
    return s;
}

bool DtlsEndpoint::_new_gatekeeper() {
    // The blank address is a placeholder: `_on_unknown` fills in the sender before each use. The
    // gatekeeper stays out of `_sessions`, so it counts towards no limit.
    _porteiro = _make_session(NetAddress{});
    return _porteiro != nullptr;
}

int DtlsEndpoint::_take_id() {
    // Ids wrap after 2^31 sessions instead of overflowing, skipping live ones.
    for (;;) {
        const int id = _next_id;
        // The test comes before the increment, so 2147483647 is followed by 1 and ids stay
        // positive.
        _next_id = _next_id == std::numeric_limits<int>::max() ? 1 : _next_id + 1;
        if (_sessions.find(id) == _sessions.end()) {
            return id;
        }
    }
}

DtlsEndpoint::Session* DtlsEndpoint::_adopt(std::unique_ptr<Session> s, int64_t now_ms) {
    s->id = _take_id();
    s->started_ms = now_ms;
    s->heard_ms = now_ms;
    Session* bruto = s.get();
    _by_address[bruto->addr.key()] = bruto->id;
    _sessions.emplace(bruto->id, std::move(s));
    return bruto;
}

void DtlsEndpoint::_fail(Session& s, const std::string& motivo) {
    // Only records the failure. Callers may hold a reference to the session or be iterating over
    // `_sessions`, so `poll` does the freeing.
    _events.push_back({DtlsEvent::Kind::CLOSED, s.id, motivo});
    _closing.push_back(s.id);
}

void DtlsEndpoint::_drive(Session& s) {
    if (!s.established) {
        // SSL_get_error also looks at the thread's error queue, so a stale entry from another
        // session could make a harmless result look fatal.
        ERR_clear_error();
        const int r = SSL_do_handshake(s.ssl);
        if (r != 1) {
            const int e = SSL_get_error(s.ssl, r);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
                _fail(s, "handshake refused: " + DtlsOptions::openssl_errors());
            }
            return;
        }
        // The chain check already ends at the pinned certificate; the server
        // must also present that very certificate.
        if (!_options->is_server()) {
            X509* visto = SSL_get0_peer_certificate(s.ssl);
            if (!visto || X509_cmp(visto, _options->pinned()) != 0) {
                _fail(s, "certificado diferente do fixado");
                return;
            }
        }
        s.established = true;
        s.hello.clear();
        _events.push_back({DtlsEvent::Kind::OPENED, s.id, {}});
    }
    std::string buf(MAX_RECORD, '\0');
    for (;;) {
        ERR_clear_error();
        // Each read returns data from at most one record, which keeps one event per datagram sent.
        // The loop runs until OpenSSL wants more input, because nothing else would prompt a read
        // of what is left.
        const int n = SSL_read(s.ssl, buf.data(), static_cast<int>(buf.size()));
        if (n > 0) {
            _events.push_back({DtlsEvent::Kind::DATAGRAM, s.id, buf.substr(0, static_cast<std::size_t>(n))});
            continue;
        }
        const int e = SSL_get_error(s.ssl, n);
        // The peer sent close_notify, an orderly end rather than an error.
        if (e == SSL_ERROR_ZERO_RETURN) {
            _fail(s, "sessao encerrada");
        } else if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
            _fail(s, "sessao quebrada: " + DtlsOptions::openssl_errors());
        }
        return;
    }
}

int DtlsEndpoint::handshakes_in_progress() const {
    return static_cast<int>(std::count_if(_sessions.begin(), _sessions.end(),
                                          [](const auto& par) { return !par.second->established; }));
}

void DtlsEndpoint::_evict_quietest(const std::string& host) {
    Session* velho = nullptr;
    for (auto& [id, s] : _sessions) {
        // An empty `host` matches every address. Established sessions are never candidates. With
        // last-heard times 500, 300 and 300, the first 300 met is chosen, since a tie does not
        // replace it.
        if (!s->established && (host.empty() || s->addr.host_key() == host) &&
            (!velho || s->heard_ms < velho->heard_ms)) {
            velho = s.get();
        }
    }
    if (velho) {
        ++_stats.handshakes_evicted;
        _by_address.erase(velho->addr.key());
        SSL_free(velho->ssl);
        _sessions.erase(velho->id);
    }
}

bool DtlsEndpoint::_room_for_handshake(const NetAddress& addr) {
    const int andamento = handshakes_in_progress();
    // Checked before any eviction, so no handshake is sacrificed for a newcomer that cannot stay.
    // With the default of 72, 76 sessions of which 4 are handshakes means 72 established, and the
    // hello is refused.
    if (session_count() - andamento >= _limits.max_sessions) {
        return false;
    }
    const std::string host = addr.host_key();
    const int do_host = static_cast<int>(std::count_if(_sessions.begin(), _sessions.end(), [&](const auto& par) {
        return !par.second->established && par.second->addr.host_key() == host;
    }));
    // With the defaults, a host's fifth handshake replaces its own quietest. At 16 in all, a host
    // with 2 loses one of those, and a host with none displaces the quietest of everyone. The
    // floor of 1 keeps a zero limit from blocking all handshakes.
    if (do_host >= std::max(_limits.max_handshakes_per_host, 1)) {
        _evict_quietest(host);  // a host competes with itself first
    } else if (andamento >= std::max(_limits.max_handshakes, 1)) {
        _evict_quietest(do_host > 0 ? host : std::string());
    }
    return handshakes_in_progress() < std::max(_limits.max_handshakes, 1);
}

void DtlsEndpoint::_on_unknown(const NetAddress& de, std::string datagram, int64_t now_ms) {
    if (!looks_like_client_hello(datagram) || (!_porteiro && !_new_gatekeeper())) {
        return;  // noise from an unknown address costs nothing
    }
    // Address and hello must be set before DTLSv1_listen, whose cookie callbacks read both. The
    // hello is copied before the datagram is moved into the inbox.
    _porteiro->addr = de;
    _porteiro->hello = datagram;
    _porteiro->inbox.clear();
    _porteiro->inbox.push_back(std::move(datagram));
    BIO_ADDR* de_onde = BIO_ADDR_new();
    ERR_clear_error();
    // Answers a hello without a valid cookie by itself and keeps nothing.
    const int r = de_onde ? DTLSv1_listen(_porteiro->ssl, de_onde) : -1;
    BIO_ADDR_free(de_onde);
    _porteiro->inbox.clear();
    if (r <= 0) {
        ERR_clear_error();
        return;
    }
    // The address answered its cookie: it can receive, so it may have a
    // session, and the gatekeeper's state (the hello it buffered) becomes it.
    std::unique_ptr<Session> s = std::move(_porteiro);
    _new_gatekeeper();  // when this fails, the next unknown datagram tries again
    if (!_room_for_handshake(de)) {
        ++_stats.hellos_turned_away;
        // The session was never adopted, so no map refers to it and freeing the SSL is all the
        // cleanup needed.
        SSL_free(s->ssl);
        return;
    }
    ++_stats.handshakes_started;
    _drive(*_adopt(std::move(s), now_ms));
}

void DtlsEndpoint::_read_socket(int64_t now_ms) {
    NetAddress de;
    int lidos = 0;
    for (std::optional<std::string> d = _socket.receive(de); d; d = ++lidos < MAX_READS_PER_POLL ? _socket.receive(de) : std::nullopt) {
        auto it = _by_address.find(de.key());
        if (it == _by_address.end()) {
            if (_options->is_server()) {
                // A client has no use for strangers: datagrams from any address but its server's
                // are dropped.
                _on_unknown(de, std::move(*d), now_ms);
            }
            continue;
        }
        // Relies on every address entry naming a live session; an entry left behind would make
        // `[]` insert a null pointer here.
        Session& s = *_sessions[it->second];
        if (s.inbox.size() >= INBOX_CAP) {
            continue;
        }
        s.heard_ms = now_ms;
        s.inbox.push_back(std::move(*d));
        _drive(s);
    }
}

void DtlsEndpoint::_rotate_secret(int64_t now_ms) {
    if (!_options->is_server()) {
        return;
    }
    // The secret's age counts from the first poll, since `listen` is given no time.
    if (_segredo_desde_ms < 0) {
        _segredo_desde_ms = now_ms;
    }
    // With the defaults, a secret first timed at 1000 is replaced at 301000 and still accepted
    // until 331000. The grace period is measured from the start of the current secret.
    if (!_segredo_anterior.empty() && now_ms - _segredo_desde_ms >= _limits.cookie_grace_ms) {
        OPENSSL_cleanse(_segredo_anterior.data(), _segredo_anterior.size());
        _segredo_anterior.clear();
    }
    if (now_ms - _segredo_desde_ms < _limits.cookie_rotation_ms) {
        return;
    }
    std::string novo(SECRET_BYTES, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(novo.data()), static_cast<int>(SECRET_BYTES)) != 1) {
        // The start time is left alone, so the next poll tries again.
        return;  // keep the current secret rather than go without one
    }
    _segredo_anterior = std::move(_segredo);
    _segredo = std::move(novo);
    _segredo_desde_ms = now_ms;
}

void DtlsEndpoint::poll(int64_t now_ms) {
    // Rotation comes first so that arriving cookies meet up-to-date secrets. The socket is read
    // before the time limits are checked, so a handshake completed by a waiting datagram is not
    // timed out.
    _rotate_secret(now_ms);
    _read_socket(now_ms);
    for (auto& [id, s] : _sessions) {
        if (s->established) {
            continue;
        }
        if (s->started_ms == 0 && !_options->is_server()) {
            s->started_ms = now_ms;  // a client's clock starts at its first poll
            s->heard_ms = now_ms;
        }
        if (now_ms - s->started_ms >= _limits.handshake_timeout_ms) {
            _fail(*s, "handshake not answered");
            continue;
        }
        // Resends the last flight if its timer has run out and does nothing otherwise; a negative
        // result means OpenSSL has given up.
        if (DTLSv1_handle_timeout(s->ssl) < 0) {
            _fail(*s, "handshake not answered");
        }
    }
    // Erasing waits until the loop over `_sessions` is done, as it would invalidate the iterator.
    // An id that was queued twice, or already evicted, is simply not found.
    for (int id : _closing) {
        auto it = _sessions.find(id);
        if (it != _sessions.end()) {
            _by_address.erase(it->second->addr.key());
            SSL_free(it->second->ssl);
            _sessions.erase(it);
        }
    }
    _closing.clear();
}

std::vector<DtlsEvent> DtlsEndpoint::take_events() {
    std::vector<DtlsEvent> out;
    // The swap hands over everything queued and leaves the list empty, so each event is delivered
    // once.
    out.swap(_events);
    return out;
}

bool DtlsEndpoint::send(int session, std::string_view datagram) {
    auto it = _sessions.find(session);
    if (it == _sessions.end() || !it->second->established || datagram.empty()) {
        return false;
    }
    ERR_clear_error();
    // True means OpenSSL accepted the datagram, not that it arrived: `_bio_write` reports success
    // even when the socket loses it.
    return SSL_write(it->second->ssl, datagram.data(), static_cast<int>(datagram.size())) > 0;
}

void DtlsEndpoint::close(int session) {
    auto it = _sessions.find(session);
    if (it == _sessions.end()) {
        return;
    }
    if (it->second->established) {
        // Sends close_notify once and does not wait for the peer's. A session still in its
        // handshake has no connection to end and is just dropped. Events it queued earlier stay in
        // the list.
        SSL_shutdown(it->second->ssl);
    }
    _by_address.erase(it->second->addr.key());
    SSL_free(it->second->ssl);
    _sessions.erase(it);
}

std::string DtlsEndpoint::address_of(int session) const {
    auto it = _sessions.find(session);
    return it == _sessions.end() ? std::string() : it->second->addr.text();
}

std::string DtlsEndpoint::host_of(int session) const {
    auto it = _sessions.find(session);
    return it == _sessions.end() ? std::string() : it->second->addr.host_key();
}

std::string DtlsEndpoint::cipher_of(int session) const {
    auto it = _sessions.find(session);
    if (it == _sessions.end() || !it->second->established) {
        return {};
    }
    const char* nome = SSL_get_cipher_name(it->second->ssl);
    return nome ? nome : "";
}

}  // namespace engine
