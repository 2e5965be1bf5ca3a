#include "engine/net/dtls_endpoint.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/self_signed.hpp"
#include "engine/os/system_clock.hpp"

namespace engine {
namespace {

// Real DTLS on 127.0.0.1, every wait a bounded loop of polls.
TEST(DtlsEndpoint, half_open_handshakes_are_capped_and_give_way_to_a_real_client) {
    const KeyAndCertificate par = make_self_signed({{"C", "BR"}, {"O", "Quorim"}, {"CN", "quorim"}}, 2048, 3650).value();
    std::string erro;
    int codigo = 0;
    DtlsEndpoint::Limits limites;
    limites.max_handshakes = 2;
    auto servidor = DtlsEndpoint::listen(DtlsOptions::server(par.key_pem, par.certificate_pem, erro),
                                         *NetAddress::resolve("127.0.0.1", 0), limites, erro, codigo);
    ASSERT_TRUE(servidor) << erro;
    const NetAddress alvo = *NetAddress::resolve("127.0.0.1", servidor->local_port());
    auto opcoes = DtlsOptions::client(par.certificate_pem, "quorim", erro);
    SystemClock relogio;

    // Clients that send their first hello and then fall silent, as a flood of
    // forged addresses would: they never answer the cookie.
    std::vector<std::unique_ptr<DtlsEndpoint>> mudos;
    for (int i = 0; i < 6; ++i) {
        mudos.push_back(DtlsEndpoint::connect(opcoes, alvo, erro));
        ASSERT_TRUE(mudos.back());
        servidor->poll(relogio.monotonic_ms());
        EXPECT_LE(servidor->handshakes_in_progress(), limites.max_handshakes);
    }
    EXPECT_EQ(servidor->handshakes_in_progress(), limites.max_handshakes);

    auto real = DtlsEndpoint::connect(opcoes, alvo, erro);
    bool abriu = false;
    std::string recebido;
    // Until the real client is through, however long a loaded machine takes;
    // the deadline only stops a broken run.
    constexpr int64_t PRAZO_MS = 120000;
    while (relogio.monotonic_ms() < PRAZO_MS && recebido.empty()) {
        servidor->poll(relogio.monotonic_ms());
        real->poll(relogio.monotonic_ms());
        for (const DtlsEvent& e : real->take_events()) {
            if (e.kind == DtlsEvent::Kind::OPENED) {
                abriu = true;
                EXPECT_TRUE(real->send(e.session, "ola"));
            }
        }
        for (const DtlsEvent& e : servidor->take_events()) {
            if (e.kind == DtlsEvent::Kind::DATAGRAM) {
                recebido = e.data;
            }
        }
        EXPECT_LE(servidor->handshakes_in_progress(), limites.max_handshakes);
    }
    EXPECT_TRUE(abriu);
    EXPECT_EQ(recebido, "ola");
    EXPECT_EQ(servidor->session_count() - servidor->handshakes_in_progress(), 1);
}

TEST(DtlsEndpoint, a_new_address_is_asked_for_a_cookie_and_noise_costs_nothing) {
    const KeyAndCertificate par = make_self_signed({{"CN", "quorim"}}, 2048, 30).value();
    std::string erro;
    int codigo = 0;
    auto servidor = DtlsEndpoint::listen(DtlsOptions::server(par.key_pem, par.certificate_pem, erro),
                                         *NetAddress::resolve("127.0.0.1", 0), {}, erro, codigo);
    ASSERT_TRUE(servidor);
    // Catch a real first ClientHello on a plain socket, then replay it raw.
    UdpSocket armadilha;
    ASSERT_TRUE(armadilha.bind(*NetAddress::resolve("127.0.0.1", 0)));
    auto cliente = DtlsEndpoint::connect(DtlsOptions::client(par.certificate_pem, "quorim", erro),
                                         *NetAddress::resolve("127.0.0.1", armadilha.local_port()), erro);
    NetAddress de;
    std::optional<std::string> hello;
    for (int i = 0; i < 100000 && !hello; ++i) {
        hello = armadilha.receive(de);
    }
    ASSERT_TRUE(hello);
    UdpSocket cru;
    ASSERT_TRUE(cru.bind(*NetAddress::resolve("127.0.0.1", 0)));
    ASSERT_TRUE(cru.send_to(*NetAddress::resolve("127.0.0.1", servidor->local_port()), *hello));
    std::optional<std::string> resposta;
    for (int i = 0; i < 100000 && !resposta; ++i) {
        servidor->poll(0);
        resposta = cru.receive(de);
    }
    ASSERT_TRUE(resposta);
    ASSERT_GT(resposta->size(), 13u);
    EXPECT_EQ(static_cast<uint8_t>((*resposta)[0]), 22);   // a handshake record
    EXPECT_EQ(static_cast<uint8_t>((*resposta)[13]), 3);   // HelloVerifyRequest, not ServerHello
    // Noise from an unknown address costs nothing at all.
    ASSERT_TRUE(cru.send_to(*NetAddress::resolve("127.0.0.1", servidor->local_port()), "lixo qualquer"));
    UdpSocket outro;
    ASSERT_TRUE(outro.bind(*NetAddress::resolve("127.0.0.1", 0)));
    ASSERT_TRUE(outro.send_to(*NetAddress::resolve("127.0.0.1", servidor->local_port()), std::string(40, '\x16')));
    for (int i = 0; i < 1000; ++i) {
        servidor->poll(0);
    }
    EXPECT_EQ(servidor->session_count(), 1);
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
