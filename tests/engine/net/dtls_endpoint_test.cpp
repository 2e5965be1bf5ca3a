#include "engine/net/dtls_endpoint.hpp"

#include <openssl/ssl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/self_signed.hpp"
#include "engine/os/system_clock.hpp"
#include "tests/engine/net/hostile_peer.hpp"

namespace engine {
namespace {

// Real DTLS on 127.0.0.1 (127.0.0.2 and up play other hosts). Every wait
// polls until its condition holds; its deadline is a safety stop far above
// any wait here, so a loaded machine makes a wait longer, never a failure.
// Attacks are measured by the work they caused on the server (sessions made,
// cookies sent), never by the clock.
class DtlsEndpointTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _par = make_self_signed({{"C", "BR"}, {"O", "Quorim"}, {"CN", "quorim"}}, 2048, 3650).value();
    }

    std::unique_ptr<DtlsEndpoint> servidor(DtlsEndpoint::Limits limites = {}) {
        std::string erro;
        int codigo = 0;
        auto s = DtlsEndpoint::listen(DtlsOptions::server(_par.key_pem, _par.certificate_pem, erro),
                                      *NetAddress::resolve("127.0.0.1", 0), limites, erro, codigo);
        EXPECT_TRUE(s) << erro;
        return s;
    }

    std::shared_ptr<DtlsOptions> opcoes_de_cliente() {
        std::string erro;
        return DtlsOptions::client(_par.certificate_pem, "quorim", erro);
    }

    // Connects a real client, calling `entre_polls` between every round of
    // polls; true once the client's "ola" reached the server.
    template <class F>
    bool conectar(DtlsEndpoint& s, std::shared_ptr<DtlsOptions> opcoes, F entre_polls, std::string* cifra = nullptr) {
        std::string erro;
        auto real = DtlsEndpoint::connect(std::move(opcoes), *NetAddress::resolve("127.0.0.1", s.local_port()), erro);
        for (const int64_t prazo = _relogio.monotonic_ms() + PRAZO_MS; _relogio.monotonic_ms() < prazo;) {
            entre_polls();
            s.poll(_relogio.monotonic_ms());
            real->poll(_relogio.monotonic_ms());
            for (const DtlsEvent& e : real->take_events()) {
                if (e.kind == DtlsEvent::Kind::OPENED) {
                    EXPECT_TRUE(real->send(e.session, "ola"));
                    if (cifra) {
                        *cifra = real->cipher_of(e.session);
                    }
                } else if (e.kind == DtlsEvent::Kind::CLOSED) {
                    return false;
                }
            }
            for (const DtlsEvent& e : s.take_events()) {
                if (e.kind == DtlsEvent::Kind::DATAGRAM && e.data == "ola") {
                    return true;
                }
            }
        }
        return false;
    }
    bool conectar(DtlsEndpoint& s) {
        return conectar(s, opcoes_de_cliente(), [] {});
    }

    // Sends the first hello, answers the cookie, and stops: a handshake the
    // server started and that will never hear from its peer again.
    bool empacar(DtlsEndpoint& s, testing::HostilePeer& p, int64_t agora) {
        const int64_t antes = s.stats().handshakes_started;
        p.send(p.first_hello());
        for (const int64_t prazo = _relogio.monotonic_ms() + PRAZO_MS; _relogio.monotonic_ms() < prazo;) {
            s.poll(agora);
            for (const std::string& d : p.receive()) {
                if (testing::HostilePeer::is_hello_verify(d)) {
                    p.answer(d);
                }
            }
            if (s.stats().handshakes_started > antes) {
                return true;
            }
        }
        return false;
    }

    static constexpr int64_t PRAZO_MS = 120000;

    static inline KeyAndCertificate _par;
    SystemClock _relogio;
};

// Forged hellos, replayed raw from one port as fast as the loop can send
// them: each costs the server one stateless cookie and nothing more, and a
// real client connects in the middle of the flood.
TEST_F(DtlsEndpointTest, a_flood_of_forged_hellos_makes_no_session_and_a_real_client_connects) {
    auto s = servidor();
    auto opcoes = opcoes_de_cliente();
    testing::HostilePeer forjador(*opcoes, "127.0.0.2", s->local_port());
    ASSERT_FALSE(forjador.first_hello().empty());
    int enviados = 0;
    const bool entrou = conectar(*s, opcoes, [&] {
        for (int k = 0; k < 100 && enviados < 20000; ++k, ++enviados) {
            forjador.send(forjador.first_hello());
        }
        forjador.receive();  // the cookies go unanswered
        EXPECT_EQ(s->handshakes_in_progress(), s->stats().handshakes_started - (s->session_count() - s->handshakes_in_progress()));
    });
    EXPECT_TRUE(entrou);
    EXPECT_GT(enviados, 0);
    EXPECT_EQ(s->stats().handshakes_started, 1);  // the real client's, and only it
    EXPECT_EQ(s->session_count(), 1);
    EXPECT_GE(s->stats().cookies_sent, 1);
}

TEST_F(DtlsEndpointTest, a_new_address_is_asked_for_a_cookie_and_noise_costs_nothing) {
    auto s = servidor();
    testing::HostilePeer p(*opcoes_de_cliente(), "127.0.0.1", s->local_port());
    ASSERT_TRUE(p.send(p.first_hello()));
    std::vector<std::string> resposta;
    for (const int64_t prazo = _relogio.monotonic_ms() + PRAZO_MS; resposta.empty() && _relogio.monotonic_ms() < prazo;) {
        s->poll(0);
        resposta = p.receive();
    }
    ASSERT_EQ(resposta.size(), 1u);
    EXPECT_TRUE(testing::HostilePeer::is_hello_verify(resposta[0]));  // not a ServerHello
    EXPECT_EQ(s->session_count(), 0);  // and nothing kept
    EXPECT_EQ(s->stats().cookies_sent, 1);
    // A wrong cookie is asked again, never trusted.
    std::string adulterado = resposta[0];
    adulterado.back() = static_cast<char>(adulterado.back() ^ 1);
    p.answer(adulterado);
    // Noise from an unknown address costs nothing at all, not even a cookie.
    ASSERT_TRUE(p.send("lixo qualquer"));
    UdpSocket outro;
    ASSERT_TRUE(outro.bind(*NetAddress::resolve("127.0.0.1", 0)));
    ASSERT_TRUE(outro.send_to(*NetAddress::resolve("127.0.0.1", s->local_port()), std::string(40, '\x16')));
    for (int i = 0; i < 1000; ++i) {
        s->poll(0);
    }
    EXPECT_EQ(s->session_count(), 0);
    EXPECT_EQ(s->stats().handshakes_started, 0);
    EXPECT_LE(s->stats().cookies_sent, 2);
}

// Handshakes that answered the cookie and went silent, from many ports of a
// few hosts: each host holds at most its own cap, the total stays capped, and
// a real client still gets in, taking the quietest one's place.
TEST_F(DtlsEndpointTest, stalled_handshakes_give_way_per_host_and_never_lock_others_out) {
    DtlsEndpoint::Limits limites;
    auto s = servidor(limites);
    auto opcoes = opcoes_de_cliente();
    std::vector<std::unique_ptr<testing::HostilePeer>> empacados;
    int64_t agora = 0;
    for (int i = 0; i < 16; ++i) {  // one host, sixteen ports
        empacados.push_back(std::make_unique<testing::HostilePeer>(*opcoes, "127.0.0.2", s->local_port()));
        ASSERT_TRUE(empacar(*s, *empacados.back(), agora += 10));
        EXPECT_LE(s->handshakes_in_progress(), limites.max_handshakes_per_host);
    }
    EXPECT_EQ(s->handshakes_in_progress(), limites.max_handshakes_per_host);
    EXPECT_EQ(s->stats().handshakes_evicted, 16 - limites.max_handshakes_per_host);
    for (int host = 3; host < 8; ++host) {  // five more hosts, four ports each
        for (int i = 0; i < limites.max_handshakes_per_host; ++i) {
            empacados.push_back(std::make_unique<testing::HostilePeer>(*opcoes, "127.0.0." + std::to_string(host),
                                                                       s->local_port()));
            ASSERT_TRUE(empacar(*s, *empacados.back(), agora += 10));
            EXPECT_LE(s->handshakes_in_progress(), limites.max_handshakes);
        }
    }
    EXPECT_EQ(s->handshakes_in_progress(), limites.max_handshakes);
    EXPECT_TRUE(conectar(*s));
    EXPECT_EQ(s->session_count() - s->handshakes_in_progress(), 1);
}

TEST_F(DtlsEndpointTest, the_cookie_secret_rotates_and_the_previous_one_has_a_grace_period) {
    DtlsEndpoint::Limits limites;
    limites.cookie_rotation_ms = 1000;
    limites.cookie_grace_ms = 200;
    auto s = servidor(limites);
    auto opcoes = opcoes_de_cliente();
    struct Caso {
        const char* nome;
        int64_t resposta_em;  // when the cookie issued at `emitido_em` comes back
        bool aceito;
    };
    const Caso CASOS[] = {
        {"antes da troca", 500, true},
        {"logo depois da troca", 1100, true},
        {"depois da carencia", 1300, false},
        {"duas trocas depois", 2500, false},
    };
    int64_t emitido = 0;
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        testing::HostilePeer p(*opcoes, "127.0.0.1", s->local_port());
        const int64_t antes = s->stats().handshakes_started;
        p.send(p.first_hello());
        std::vector<std::string> hvr;
        for (const int64_t prazo = _relogio.monotonic_ms() + PRAZO_MS; hvr.empty() && _relogio.monotonic_ms() < prazo;) {
            s->poll(emitido);
            hvr = p.receive();
        }
        ASSERT_FALSE(hvr.empty());
        // The secret rotates at its time, then the answer comes.
        s->poll(emitido + std::min(c.resposta_em, limites.cookie_rotation_ms));
        s->poll(emitido + c.resposta_em);
        p.answer(hvr[0]);
        std::vector<std::string> depois;
        for (const int64_t prazo = _relogio.monotonic_ms() + PRAZO_MS; depois.empty() && _relogio.monotonic_ms() < prazo;) {
            s->poll(emitido + c.resposta_em);
            depois = p.receive();
        }
        EXPECT_EQ(s->stats().handshakes_started - antes, c.aceito ? 1 : 0);
        emitido += 10000;  // a fresh secret for the next case
        s->poll(emitido);
    }
}

// Only ECDHE with AES-GCM or ChaCha20-Poly1305: a client that offers only
// static RSA with CBC and SHA-1 gets no session.
TEST_F(DtlsEndpointTest, only_forward_secret_aead_suites_are_agreed) {
    auto s = servidor();
    std::string cifra;
    ASSERT_TRUE(conectar(*s, opcoes_de_cliente(), [] {}, &cifra));
    EXPECT_EQ(cifra.rfind("ECDHE-", 0), 0u) << cifra;
    EXPECT_TRUE(cifra.find("GCM") != std::string::npos || cifra.find("CHACHA20") != std::string::npos) << cifra;
    auto fraco = opcoes_de_cliente();
    ASSERT_EQ(SSL_CTX_set_cipher_list(fraco->ctx(), "AES128-SHA:@SECLEVEL=0"), 1);
    EXPECT_FALSE(conectar(*s, fraco, [] {}));
}

TEST(DtlsEndpoint, a_port_in_use_is_a_reported_failure) {
    const KeyAndCertificate par = make_self_signed({{"CN", "quorim"}}, 2048, 30).value();
    std::string erro;
    int codigo = 0;
    auto opcoes = DtlsOptions::server(par.key_pem, par.certificate_pem, erro);
    auto primeiro = DtlsEndpoint::listen(opcoes, *NetAddress::resolve("127.0.0.1", 0), {}, erro, codigo);
    ASSERT_TRUE(primeiro);
    auto segundo = DtlsEndpoint::listen(opcoes, *NetAddress::resolve("127.0.0.1", primeiro->local_port()), {}, erro,
                                        codigo);
    EXPECT_FALSE(segundo);
    EXPECT_EQ(erro, "socket");
    EXPECT_NE(codigo, 0);
}

}  // namespace
}  // namespace engine
