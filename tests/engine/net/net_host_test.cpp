#include "engine/net/net_host.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/self_signed.hpp"
#include "engine/os/system_clock.hpp"

namespace engine {
namespace {

// Real DTLS over 127.0.0.1 on a port the system picks. Every wait polls until
// its condition holds; its deadline is a safety stop far above any wait here,
// so a loaded machine makes a wait longer, never a failure. A wait is never
// cut by a count of polls: waiting for a time-out needs real time to pass, and
// a fast machine gets through many polls before it does.
class NetHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        _certo = make_self_signed({{"C", "BR"}, {"O", "Quorim"}, {"CN", "quorim"}}, 2048, 3650).value();
        _outro = make_self_signed({{"C", "BR"}, {"O", "Quorim"}, {"CN", "quorim"}}, 2048, 3650).value();
    }

    static RpcTable tabela() {
        RpcTable t;
        t.declare({"eco", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0, {{RpcKind::TEXT, 300}}});
        t.declare({"no_canal_1", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1, {{RpcKind::INT}}});
        t.declare({"quadro", RpcMode::AUTHORITY, RpcTransfer::UNRELIABLE_ORDERED, 0, {{RpcKind::BYTES}}});
        t.declare({"voce_e", RpcMode::AUTHORITY, RpcTransfer::RELIABLE, 0, {{RpcKind::INT}}});
        return t;
    }

    std::unique_ptr<NetHost> servidor(int maximo = 64, NetHostConfig cfg = {}) {
        std::string erro;
        int codigo = 0;
        cfg.max_peers = maximo;
        auto opcoes = DtlsOptions::server(_certo.key_pem, _certo.certificate_pem, erro);
        EXPECT_TRUE(opcoes) << erro;
        auto h = NetHost::serve(opcoes, *NetAddress::resolve("127.0.0.1", 0), tabela(), cfg, erro, codigo);
        EXPECT_TRUE(h) << erro;
        return h;
    }

    std::unique_ptr<NetHost> cliente(const NetHost& s, const std::string& pem, const std::string& nome = "quorim",
                                     const RpcTable& t = tabela(), NetHostConfig cfg = {}) {
        std::string erro;
        auto opcoes = DtlsOptions::client(pem, nome, erro);
        EXPECT_TRUE(opcoes) << erro;
        auto h = NetHost::join(opcoes, *NetAddress::resolve("127.0.0.1", s.local_port()), t, cfg, erro);
        EXPECT_TRUE(h) << erro;
        return h;
    }

    // Polls every host until `pronto` holds, gathering what each reports.
    template <class Cond>
    bool rodar(std::vector<NetHost*> hosts, Cond pronto) {
        const int64_t prazo = _relogio.monotonic_ms() + PRAZO_MS;
        while (_relogio.monotonic_ms() < prazo) {
            for (NetHost* h : hosts) {
                h->poll(_relogio.monotonic_ms());
                for (NetEvent& e : h->take_events()) {
                    _eventos[h].push_back(std::move(e));
                }
            }
            if (pronto()) {
                return true;
            }
        }
        return false;
    }

    int conta(NetHost* h, NetEvent::Kind k) {
        int n = 0;
        for (const NetEvent& e : _eventos[h]) {
            n += e.kind == k;
        }
        return n;
    }
    std::vector<NetEvent> chamadas(NetHost* h, const std::string& nome) {
        std::vector<NetEvent> out;
        for (const NetEvent& e : _eventos[h]) {
            if (e.kind == NetEvent::Kind::CALL && e.call.decl.name == nome) {
                out.push_back(e);
            }
        }
        return out;
    }
    std::string motivo_da_falha(NetHost* h) {
        for (const NetEvent& e : _eventos[h]) {
            if (e.kind == NetEvent::Kind::CONNECTION_FAILED) {
                return e.reason;
            }
        }
        return {};
    }

    static constexpr int64_t PRAZO_MS = 120000;

    static inline KeyAndCertificate _certo;
    static inline KeyAndCertificate _outro;
    SystemClock _relogio;
    std::map<NetHost*, std::vector<NetEvent>> _eventos;
};

TEST_F(NetHostTest, clients_connect_and_exchange_calls_on_both_channels) {
    auto s = servidor();
    std::vector<std::unique_ptr<NetHost>> cs;
    for (int i = 0; i < 3; ++i) {
        cs.push_back(cliente(*s, _certo.certificate_pem));
    }
    std::vector<NetHost*> todos{s.get()};
    for (auto& c : cs) {
        todos.push_back(c.get());
    }
    ASSERT_TRUE(rodar(todos, [&] { return s->peers().size() == 3 && cs[2]->is_connected() && cs[0]->is_connected() && cs[1]->is_connected(); }));
    EXPECT_EQ(s->peers(), (std::vector<int>{2, 3, 4}));
    for (auto& c : cs) {
        EXPECT_EQ(conta(c.get(), NetEvent::Kind::CONNECTED), 1);
        EXPECT_TRUE(c->call(1, "eco", Variant::array({"ola de " + std::to_string(c->my_peer())})));
        EXPECT_TRUE(c->call(1, "no_canal_1", Variant::array({c->my_peer()})));
    }
    for (int peer : s->peers()) {
        EXPECT_TRUE(s->call(peer, "voce_e", Variant::array({peer * 10})));
        EXPECT_TRUE(s->call(peer, "quadro", Variant::array({Variant::binary({1, 2, 3})})));
    }
    ASSERT_TRUE(rodar(todos, [&] {
        bool ok = chamadas(s.get(), "eco").size() == 3 && chamadas(s.get(), "no_canal_1").size() == 3;
        for (auto& c : cs) {
            ok = ok && chamadas(c.get(), "voce_e").size() == 1;
        }
        return ok;
    }));
    for (const NetEvent& e : chamadas(s.get(), "no_canal_1")) {
        EXPECT_EQ(e.call.args[0], e.peer);  // each call names the peer that truly sent it
    }
    for (const NetEvent& e : chamadas(s.get(), "eco")) {
        EXPECT_EQ(e.call.args[0], "ola de " + std::to_string(e.peer));
    }
    for (auto& c : cs) {
        EXPECT_EQ(chamadas(c.get(), "voce_e")[0].call.args[0], c->my_peer() * 10);
        EXPECT_LE(chamadas(c.get(), "quadro").size(), 1u);  // unreliable: at most once
    }
    // A client leaving says so; the server hears it without waiting for silence.
    NetHost* saiu = cs[1].get();
    const int peer_saiu = saiu->my_peer();
    cs.erase(cs.begin() + 1);
    ASSERT_TRUE(rodar({s.get()}, [&] { return conta(s.get(), NetEvent::Kind::PEER_DISCONNECTED) == 1; }));
    EXPECT_EQ(s->peers(), (std::vector<int>{2, 4}));
    EXPECT_FALSE(s->has_peer(peer_saiu));
    // Peer numbers are never reused in a run.
    auto novo = cliente(*s, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s.get(), novo.get()}, [&] { return novo->is_connected(); }));
    EXPECT_EQ(novo->my_peer(), 5);
}

TEST_F(NetHostTest, a_forged_authority_call_from_a_client_is_dropped) {
    auto s = servidor();
    auto c = cliente(*s, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s.get(), c.get()}, [&] { return c->is_connected() && s->peers().size() == 1; }));
    const std::string forjada = *tabela().encode("voce_e", Variant::array({1}));
    ASSERT_TRUE(c->call_raw(1, 0, true, forjada));
    ASSERT_TRUE(c->call(1, "eco", Variant::array({"depois"})));
    ASSERT_TRUE(rodar({s.get(), c.get()}, [&] { return chamadas(s.get(), "eco").size() == 1; }));
    EXPECT_TRUE(chamadas(s.get(), "voce_e").empty());
    EXPECT_EQ(s->dropped_calls(), 1);
}

TEST_F(NetHostTest, a_client_over_its_datagram_rate_loses_the_excess) {
    NetHostConfig cfg;
    cfg.datagrams_per_second = 1.0;
    cfg.datagram_burst = 20.0;
    auto s = servidor(64, cfg);
    auto c = cliente(*s, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s.get(), c.get()}, [&] { return c->is_connected() && s->peers().size() == 1; }));
    // Unreliable copies of a reliable call are dropped as calls anyway; what
    // matters here is how many datagrams the server reads at all.
    const std::string chamada = *tabela().encode("eco", Variant::array({std::string(300, 'x')}));
    for (int i = 0; i < 400; ++i) {  // about a hundred full datagrams
        ASSERT_TRUE(c->call_raw(1, 0, false, chamada));
    }
    ASSERT_TRUE(rodar({s.get(), c.get()}, [&] { return s->dropped_datagrams() >= 50; }));
    EXPECT_LT(s->dropped_calls(), 200);  // most of them were never even read
}

TEST_F(NetHostTest, a_client_refuses_a_server_it_does_not_trust) {
    struct Caso {
        const char* nome;
        std::string pem;
        std::string esperado;
    };
    const Caso CASOS[] = {
        {"outro certificado", _outro.certificate_pem, "quorim"},
        {"outro nome", _certo.certificate_pem, "outro-nome"},
    };
    auto s = servidor();
    for (const Caso& caso : CASOS) {
        SCOPED_TRACE(caso.nome);
        auto c = cliente(*s, caso.pem, caso.esperado);
        ASSERT_TRUE(rodar({s.get(), c.get()}, [&] { return conta(c.get(), NetEvent::Kind::CONNECTION_FAILED) == 1; }));
        EXPECT_FALSE(c->is_connected());
        EXPECT_TRUE(s->peers().empty());
    }
}

TEST_F(NetHostTest, a_full_server_another_call_table_and_another_version_are_refused_with_a_reason) {
    auto s = servidor(2);
    auto a = cliente(*s, _certo.certificate_pem);
    auto b = cliente(*s, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s.get(), a.get(), b.get()}, [&] { return s->peers().size() == 2; }));
    auto terceiro = cliente(*s, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s.get(), a.get(), b.get(), terceiro.get()},
                      [&] { return conta(terceiro.get(), NetEvent::Kind::CONNECTION_FAILED) == 1; }));
    EXPECT_EQ(motivo_da_falha(terceiro.get()), "server full");
    EXPECT_EQ(s->peers().size(), 2u);

    RpcTable outra = tabela();
    outra.declare({"extra", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1, {}});
    auto s2 = servidor();
    auto diferente = cliente(*s2, _certo.certificate_pem, "quorim", outra);
    ASSERT_TRUE(rodar({s2.get(), diferente.get()},
                      [&] { return conta(diferente.get(), NetEvent::Kind::CONNECTION_FAILED) == 1; }));
    EXPECT_NE(motivo_da_falha(diferente.get()).find("other call table"), std::string::npos);

    NetHostConfig antigo;
    antigo.protocol_version = 0;
    auto velho = cliente(*s2, _certo.certificate_pem, "quorim", tabela(), antigo);
    ASSERT_TRUE(rodar({s2.get(), velho.get()}, [&] { return conta(velho.get(), NetEvent::Kind::CONNECTION_FAILED) == 1; }));
    EXPECT_EQ(motivo_da_falha(velho.get()), "other protocol version (server 1, client 0)");
    EXPECT_TRUE(s2->peers().empty());
}

TEST_F(NetHostTest, a_client_of_a_closed_port_gives_up_and_sending_is_a_safe_no_op) {
    std::string erro;
    int codigo = 0;
    auto opcoes = DtlsOptions::server(_certo.key_pem, _certo.certificate_pem, erro);
    int porta = 0;
    {
        auto s = NetHost::serve(opcoes, *NetAddress::resolve("127.0.0.1", 0), tabela(), {}, erro, codigo);
        porta = s->local_port();
    }
    NetHostConfig cfg;
    cfg.connect_timeout_ms = 300;
    auto c = NetHost::join(DtlsOptions::client(_certo.certificate_pem, "quorim", erro),
                           *NetAddress::resolve("127.0.0.1", porta), tabela(), cfg, erro);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->call(1, "eco", Variant::array({"ninguem"})));
    ASSERT_TRUE(rodar({c.get()}, [&] { return conta(c.get(), NetEvent::Kind::CONNECTION_FAILED) == 1; }));
}

}  // namespace
}  // namespace engine
