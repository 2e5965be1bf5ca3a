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
    constexpr std::size_t RECORD_HEADER = 13;
    return d.size() > RECORD_HEADER + 12 && static_cast<uint8_t>(d[0]) == 22 &&
           static_cast<uint8_t>(d[RECORD_HEADER]) == 1;
}

}  // namespace

int DtlsEndpoint::_bio_create(bio_st* b) {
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
    return len;
}

int DtlsEndpoint::_bio_read(bio_st* b, char* data, int len) {
    auto* s = static_cast<Session*>(BIO_get_data(b));
    BIO_clear_retry_flags(b);
    if (!s || s->inbox.empty()) {
        BIO_set_retry_read(b);
        return -1;
    }
    std::string d = std::move(s->inbox.front());
    s->inbox.pop_front();
    const std::size_t n = std::min(d.size(), static_cast<std::size_t>(std::max(len, 0)));
    std::memcpy(data, d.data(), n);
    return static_cast<int>(n);
}

long DtlsEndpoint::_bio_ctrl(bio_st*, int cmd, long, void*) {
    switch (cmd) {
        case BIO_CTRL_FLUSH: return 1;
        case BIO_CTRL_DGRAM_QUERY_MTU:
        case BIO_CTRL_DGRAM_GET_FALLBACK_MTU: return LINK_MTU;
        case BIO_CTRL_DGRAM_GET_MTU_OVERHEAD: return 28;
        default: return 0;
    }
}

int DtlsEndpoint::_make_cookie(ssl_st* ssl, unsigned char* cookie, unsigned int* len) {
    auto* s = static_cast<Session*>(SSL_get_ex_data(ssl, EX_SESSION));
    if (!s) {
        return 0;
    }
    const std::string chave = s->addr.key();
    const std::string& segredo = s->dono->_segredo;
    return HMAC(EVP_sha256(), segredo.data(), static_cast<int>(segredo.size()),
                reinterpret_cast<const unsigned char*>(chave.data()), chave.size(), cookie, len) != nullptr;
}

int DtlsEndpoint::_check_cookie(ssl_st* ssl, const unsigned char* cookie, unsigned int len) {
    unsigned char esperado[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!_make_cookie(ssl, esperado, &n) || n != len || CRYPTO_memcmp(esperado, cookie, n) != 0) {
        return 0;
    }
    static_cast<Session*>(SSL_get_ex_data(ssl, EX_SESSION))->cookie_ok = true;
    return 1;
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
        codigo = e->_socket.last_error();
        erro = "socket";
        return nullptr;
    }
    e->_segredo.resize(SECRET_BYTES);
    if (!e->_options || !e->_options->is_server() || !e->_make_bio_method() ||
        RAND_bytes(reinterpret_cast<unsigned char*>(e->_segredo.data()), static_cast<int>(SECRET_BYTES)) != 1) {
        codigo = static_cast<int>(ERR_peek_last_error() & 0x7fffffff);
        erro = "dtls";
        return nullptr;
    }
    SSL_CTX_set_cookie_generate_cb(e->_options->ctx(), _make_cookie);
    SSL_CTX_set_cookie_verify_cb(e->_options->ctx(), _check_cookie);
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
    if (!e->_options || e->_options->is_server() || !e->_make_bio_method() || !e->_new_session(remote, 0)) {
        saida = static_cast<int>(ERR_peek_last_error() & 0x7fffffff);
        erro = "dtls: " + DtlsOptions::openssl_errors();
        return nullptr;
    }
    return e;
}

DtlsEndpoint::~DtlsEndpoint() {
    for (auto& [id, s] : _sessions) {
        SSL_free(s->ssl);
    }
    _sessions.clear();
    BIO_meth_free(_method);
}

DtlsEndpoint::Session* DtlsEndpoint::_new_session(const NetAddress& addr, int64_t now_ms) {
    auto s = std::make_unique<Session>();
    s->dono = this;
    s->id = _next_id++;
    s->addr = addr;
    s->started_ms = now_ms;
    s->ssl = SSL_new(_options->ctx());
    BIO* bio = s->ssl ? BIO_new(_method) : nullptr;
    if (!bio) {
        SSL_free(s->ssl);
        return nullptr;
    }
    BIO_set_data(bio, s.get());
    SSL_set_bio(s->ssl, bio, bio);
    SSL_set_ex_data(s->ssl, EX_SESSION, s.get());
    SSL_set_options(s->ssl, SSL_OP_NO_QUERY_MTU);
    DTLS_set_link_mtu(s->ssl, LINK_MTU);
    if (_options->is_server()) {
        SSL_set_options(s->ssl, SSL_OP_COOKIE_EXCHANGE);
        SSL_set_accept_state(s->ssl);
    } else {
        if (SSL_set1_host(s->ssl, _options->expected_name().c_str()) != 1) {
            SSL_free(s->ssl);
            return nullptr;
        }
        SSL_set_connect_state(s->ssl);
    }
    Session* bruto = s.get();
    _by_address[addr.key()] = bruto->id;
    _sessions.emplace(bruto->id, std::move(s));
    _drive(*bruto);  // a client's first flight goes out at once
    return bruto;
}

void DtlsEndpoint::_fail(Session& s, const std::string& motivo) {
    _events.push_back({DtlsEvent::Kind::CLOSED, s.id, motivo});
    _closing.push_back(s.id);
}

void DtlsEndpoint::_drive(Session& s) {
    if (!s.established) {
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
        _events.push_back({DtlsEvent::Kind::OPENED, s.id, {}});
    }
    std::string buf(MAX_RECORD, '\0');
    for (;;) {
        ERR_clear_error();
        const int n = SSL_read(s.ssl, buf.data(), static_cast<int>(buf.size()));
        if (n > 0) {
            _events.push_back({DtlsEvent::Kind::DATAGRAM, s.id, buf.substr(0, static_cast<std::size_t>(n))});
            continue;
        }
        const int e = SSL_get_error(s.ssl, n);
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

bool DtlsEndpoint::_room_for_handshake() {
    const int abertas = session_count() - handshakes_in_progress();
    if (abertas >= _limits.max_sessions) {
        return false;
    }
    if (handshakes_in_progress() < _limits.max_handshakes) {
        return true;
    }
    // Full: the oldest handshake that never proved its address gives way,
    // so a flood of forged addresses cannot lock real clients out.
    Session* velho = nullptr;
    for (auto& [id, s] : _sessions) {
        if (!s->established && !s->cookie_ok && (!velho || s->started_ms < velho->started_ms)) {
            velho = s.get();
        }
    }
    if (!velho) {
        return false;
    }
    _by_address.erase(velho->addr.key());
    SSL_free(velho->ssl);
    _sessions.erase(velho->id);
    return true;
}

void DtlsEndpoint::_read_socket(int64_t now_ms) {
    NetAddress de;
    int lidos = 0;
    for (std::optional<std::string> d = _socket.receive(de); d; d = ++lidos < MAX_READS_PER_POLL ? _socket.receive(de) : std::nullopt) {
        auto it = _by_address.find(de.key());
        Session* s = nullptr;
        if (it != _by_address.end()) {
            s = _sessions[it->second].get();
        } else if (_options->is_server() && looks_like_client_hello(*d) && _room_for_handshake()) {
            s = _new_session(de, now_ms);
        }
        if (!s || s->inbox.size() >= INBOX_CAP) {
            continue;
        }
        s->inbox.push_back(std::move(*d));
        _drive(*s);
    }
}

void DtlsEndpoint::poll(int64_t now_ms) {
    _read_socket(now_ms);
    for (auto& [id, s] : _sessions) {
        if (s->established) {
            continue;
        }
        if (s->started_ms == 0 && !_options->is_server()) {
            s->started_ms = now_ms;  // a client's clock starts at its first poll
        }
        if (now_ms - s->started_ms >= _limits.handshake_timeout_ms) {
            _fail(*s, "handshake not answered");
            continue;
        }
        if (DTLSv1_handle_timeout(s->ssl) < 0) {
            _fail(*s, "handshake not answered");
        }
    }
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
    out.swap(_events);
    return out;
}

bool DtlsEndpoint::send(int session, std::string_view datagram) {
    auto it = _sessions.find(session);
    if (it == _sessions.end() || !it->second->established || datagram.empty()) {
        return false;
    }
    ERR_clear_error();
    return SSL_write(it->second->ssl, datagram.data(), static_cast<int>(datagram.size())) > 0;
}

void DtlsEndpoint::close(int session) {
    auto it = _sessions.find(session);
    if (it == _sessions.end()) {
        return;
    }
    if (it->second->established) {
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

}  // namespace engine
