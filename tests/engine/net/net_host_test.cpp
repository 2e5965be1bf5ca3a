/*
 * Runs NetHost servers and clients against each other over loopback DTLS, all in one thread. A
 * test builds its hosts with servidor and cliente and hands them to rodar, which polls them in
 * turn and moves their events into _eventos until a condition holds; the helpers below it then
 * search that record. Nothing moves on a host that is not being polled, so a wait has to list
 * every host whose progress it depends on. Two tests put bare DtlsEndpoint sessions in place of a
 * NetHost client, to hold back a hello or an acknowledgement that a real one would send.
 */
#include "engine/net/net_host.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/crypto/self_signed.hpp"
#include "engine/net/byte_io.hpp"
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
    // Both certificates carry the same subject and differ in their key, so trusting _outro instead
    // of _certo tests the certificate itself and not the name in it. They are made once for the
    // suite and the tests only read them.
    static void SetUpTestSuite() {
        _certo = make_self_signed({{"C", "BR"}, {"O", "Quorim"}, {"CN", "quorim"}}, 2048, 3650).value();
        _outro = make_self_signed({{"C", "BR"}, {"O", "Quorim"}, {"CN", "quorim"}}, 2048, 3650).value();
    }

    // The contract used on both ends by default. A client sends an AUTHORITY call in vain, since
    // only peer 1, the server, may make one. Channels 0 and 1 both carry reliable calls, and
    // quadro is the one call that may be lost on the way.
    static RpcTable tabela() {
        RpcTable t;
        t.declare({"eco", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 0, {{RpcKind::TEXT, 300}}});
        t.declare({"no_canal_1", RpcMode::ANY_PEER, RpcTransfer::RELIABLE, 1, {{RpcKind::INT}}});
        t.declare({"quadro", RpcMode::AUTHORITY, RpcTransfer::UNRELIABLE_ORDERED, 0, {{RpcKind::BYTES}}});
        t.declare({"voce_e", RpcMode::AUTHORITY, RpcTransfer::RELIABLE, 0, {{RpcKind::INT}}});
        t.declare({"estado", RpcMode::AUTHORITY, RpcTransfer::RELIABLE, 1, {{RpcKind::BYTES}}});
        return t;
    }

    // The maximo argument overwrites cfg.max_peers, so a limit set in cfg has no effect here. The
    // checks are EXPECT because a gtest ASSERT returns without a value and cannot be used in a
    // function that returns one.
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

    // The pem is the certificate the client trusts and nome the name it expects in it; the
    // defaults match what servidor presents. The returned host has only begun to connect: the
    // handshake and the hello go forward while rodar polls both ends.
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
        // The deadline is fixed once, before the first round. Within a round the events are
        // drained before pronto is asked, so the condition already sees what that round brought.
        // Events add up over successive calls in a test, which is why conditions count totals and
        // not what is new.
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
    std::string motivo_da_saida(NetHost* h, int peer) {
        for (const NetEvent& e : _eventos[h]) {
            if (e.kind == NetEvent::Kind::PEER_DISCONNECTED && e.peer == peer) {
                return e.reason;
            }
        }
        return {};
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
    // The wait leaves out quadro: it is unreliable, and a lost copy would keep the condition false
    // until the deadline.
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
    // Read before the erase, which destroys the host and leaves saiu dangling. The destruction
    // itself is what sends the goodbye; the wait below polls the server alone.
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
    // An honest call sent after the forged one on the same reliable channel. Once it has arrived
    // the server has dealt with the forgery too, which gives the checks below a moment at which
    // absence means refusal and not delay.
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
    // One encoded call takes 308 bytes, 1 for the list, 4 for the name and 303 for the text, so
    // 400 of them make about 123 KB, some four calls to a datagram.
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
    // The first case trusts a different certificate with the right name, the second the right
    // certificate under a different name. Either mismatch alone must stop the connection.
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
    // One extra declaration is enough to change the table's hash, which the client sends in its
    // hello and the server compares with its own.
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

    // The peer counter overflowed after 2^31 hellos; once the numbers run
    // out a client is refused with the reason, never handed a wrapped one.
    NetHostConfig quase;
    // The first client gets 2147483646. The highest int, 2147483647, is not handed out: the second
    // client is refused already, and the one inside stays connected.
    quase.first_peer = std::numeric_limits<int>::max() - 1;
    auto s3 = servidor(64, quase);
    auto penultimo = cliente(*s3, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s3.get(), penultimo.get()}, [&] { return s3->peers().size() == 1; }));
    EXPECT_EQ(s3->peers(), std::vector<int>{std::numeric_limits<int>::max() - 1});
    auto sem_numero = cliente(*s3, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s3.get(), penultimo.get(), sem_numero.get()},
                      [&] { return conta(sem_numero.get(), NetEvent::Kind::CONNECTION_FAILED) == 1; }));
    EXPECT_EQ(motivo_da_falha(sem_numero.get()), "no peer numbers left: restart the server");
    EXPECT_EQ(s3->peers().size(), 1u);
}

TEST_F(NetHostTest, a_client_of_a_closed_port_gives_up_and_sending_is_a_safe_no_op) {
    std::string erro;
    int codigo = 0;
    auto opcoes = DtlsOptions::server(_certo.key_pem, _certo.certificate_pem, erro);
    int porta = 0;
    {
        // Served just to learn a port number. The host is destroyed at the end of the block, so
        // the client below calls a port on which nobody answers.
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

// Fifty small calls fit in one datagram, so the datagram cap alone let one
// client through with thousands of calls a second. The call budget counts
// calls before decoding them: the excess is never decoded, and a client that
// keeps at it is disconnected with the reason.
TEST_F(NetHostTest, calls_over_the_budget_are_dropped_undecoded_and_a_flooder_is_disconnected) {
    NetHostConfig cfg;
    // Each client may make 200 calls at once and 100 more per second after that. The excess of 400
    // is how far over the budget it may go before the server disconnects it.
    cfg.calls_per_second = 100.0;
    cfg.call_burst = 200.0;
    cfg.call_excess = 400.0;
    auto s = servidor(64, cfg);
    auto calmo = cliente(*s, _certo.certificate_pem);
    auto enxurrada = cliente(*s, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s.get(), calmo.get(), enxurrada.get()},
                      [&] { return calmo->is_connected() && enxurrada->is_connected() && s->peers().size() == 2; }));
    const int64_t inicio = _relogio.monotonic_ms();
    // 150 calls fit in the burst of 200 even if they all arrive in the same poll, so this client
    // must lose none whatever the machine's speed.
    for (int i = 0; i < 150; ++i) {
        ASSERT_TRUE(calmo->call(1, "no_canal_1", Variant::array({i})));
    }
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(enxurrada->call(1, "no_canal_1", Variant::array({-1})));
    }
    const int vitima = enxurrada->my_peer();
    ASSERT_TRUE(rodar({s.get(), calmo.get(), enxurrada.get()}, [&] {
        return conta(s.get(), NetEvent::Kind::PEER_DISCONNECTED) == 1 && chamadas(s.get(), "no_canal_1").size() >= 150;
    }));
    // Timed from before the first send, so it covers at least the time in which the budget
    // refilled. After 1.5 seconds the flooder may have had 200 + 150 + 1 calls through; the 1
    // makes up for the cast cutting the fraction.
    const double segundos = static_cast<double>(_relogio.monotonic_ms() - inicio) / 1000.0;
    EXPECT_EQ(motivo_da_saida(s.get(), vitima), "too many calls");
    int do_calmo = 0;
    int da_enxurrada = 0;
    for (const NetEvent& e : chamadas(s.get(), "no_canal_1")) {
        (e.peer == vitima ? da_enxurrada : do_calmo) += 1;
    }
    EXPECT_EQ(do_calmo, 150);  // within its budget, nothing lost
    EXPECT_LE(da_enxurrada, 200 + static_cast<int>(segundos * 100.0) + 1);
    // Calls of both clients count here, hence 150 for the calm one on top of the flooder's share.
    // A budget applied after decoding would push this far beyond the bound.
    EXPECT_LE(s->calls_decoded(), 150 + 200 + static_cast<int64_t>(segundos * 100.0) + 1);
    EXPECT_GT(s->calls_over_budget(), 400);
    EXPECT_TRUE(s->has_peer(calmo->my_peer()));
}

// Sessions that finish DTLS and never say hello, twenty from one host: the
// host holds at most its cap of them, they go at the hello deadline, and a
// real client connects in the meantime.
TEST_F(NetHostTest, sessions_that_never_say_hello_are_capped_per_host_and_dropped_at_the_deadline) {
    NetHostConfig cfg;
    cfg.hello_timeout_ms = 600;
    cfg.unintroduced_grace_ms = 0;
    // The cap of 4 is far below the 20 sessions opened, so the count can stay low only if older
    // silent ones make way for new ones. The 600 ms deadline then clears those that are left.
    cfg.max_unintroduced_per_host = 4;
    auto s = servidor(64, cfg);
    std::string erro;
    auto opcoes = DtlsOptions::client(_certo.certificate_pem, "quorim", erro);
    std::vector<std::unique_ptr<DtlsEndpoint>> mudos;
    int maximo = 0;
    for (int i = 0; i < 20; ++i) {
        mudos.push_back(DtlsEndpoint::connect(opcoes, *NetAddress::resolve("127.0.0.1", s->local_port()), erro));
        bool abriu = false;
        // Polled by hand, as rodar takes NetHost pointers only. The server and the newest endpoint
        // take turns until the DTLS handshake completes, and the server's events are discarded
        // because nothing here reads them.
        for (const int64_t prazo = _relogio.monotonic_ms() + PRAZO_MS; !abriu && _relogio.monotonic_ms() < prazo;) {
            s->poll(_relogio.monotonic_ms());
            s->take_events();
            mudos.back()->poll(_relogio.monotonic_ms());
            for (const DtlsEvent& e : mudos.back()->take_events()) {
                abriu = abriu || e.kind == DtlsEvent::Kind::OPENED;
            }
            maximo = std::max(maximo, s->sessions());
        }
        ASSERT_TRUE(abriu);
    }
    EXPECT_LE(maximo, cfg.max_unintroduced_per_host + 1);  // the new one, before the oldest gives way
    auto real = cliente(*s, _certo.certificate_pem);
    ASSERT_TRUE(rodar({s.get(), real.get()}, [&] { return real->is_connected(); }));
    EXPECT_EQ(s->peers().size(), 1u);
    // The silent ones go at the deadline; the introduced client stays.
    ASSERT_TRUE(rodar({s.get(), real.get()}, [&] { return s->sessions() == 1; }));
    EXPECT_TRUE(real->is_connected());
}

// A client that says hello, then only pings and never acknowledges, while
// the server keeps sending it state: the resend queue stops at its cap and
// the peer is dropped with the reason.
TEST_F(NetHostTest, a_peer_that_never_acknowledges_is_dropped_at_the_resend_cap) {
    NetHostConfig cfg;
    // A state of 60 KiB fits under the 64 KiB set here. Four of them, 240 KiB, fit in the resend
    // queue of 256 KiB and a fifth does not, so the cap is met after a handful of unacknowledged
    // calls.
    cfg.max_from_server = 64 * 1024;
    cfg.channels.max_unacked_bytes = 256 * 1024;
    auto s = servidor(64, cfg);
    std::string erro;
    auto dtls = DtlsEndpoint::connect(DtlsOptions::client(_certo.certificate_pem, "quorim", erro),
                                      *NetAddress::resolve("127.0.0.1", s->local_port()), erro);
    // Used just to frame the hello. Data that arrives from the server is not handed to it, so it
    // has nothing to acknowledge.
    ChannelLink link;
    int sessao = 0;
    bool ola_enviado = false;
    std::size_t maior = 0;
    const std::string estado(60 * 1024, 'e');
    const int64_t prazo = _relogio.monotonic_ms() + PRAZO_MS;
    for (int i = 0; _relogio.monotonic_ms() < prazo; ++i) {
        const int64_t agora = _relogio.monotonic_ms();
        dtls->poll(agora);
        for (const DtlsEvent& e : dtls->take_events()) {
            if (e.kind == DtlsEvent::Kind::OPENED) {
                sessao = e.session;
            }
        }
        if (sessao != 0 && !ola_enviado) {
            // The hello built by hand: the letter H, the protocol version and the table's hash, on
            // reliable channel 0. Version and hash must equal the server's or it would refuse this
            // peer before the queue could fill.
            std::string ola(1, 'H');
            bytes::put_u32(ola, cfg.protocol_version);
            bytes::put_u32(ola, tabela().hash());
            link.send(0, true, ola);
            for (const std::string& d : link.poll(agora)) {
                dtls->send(sessao, d);  // the hello, once; never an acknowledgement after it
            }
            ola_enviado = true;
        } else if (sessao != 0 && i % 50 == 0) {
            // One ping every 50 rounds keeps the peer from going quiet, so it is dropped for the
            // full queue and not for silence.
            dtls->send(sessao, std::string(1, '\x04'));
        }
        s->poll(agora);
        for (NetEvent& e : s->take_events()) {
            _eventos[s.get()].push_back(std::move(e));
        }
        for (int peer : s->peers()) {
            s->call(peer, "estado", Variant::array({Variant::binary(std::vector<uint8_t>(estado.begin(), estado.end()))}));
            maior = std::max(maior, s->unacked_bytes(peer));
        }
        if (conta(s.get(), NetEvent::Kind::PEER_DISCONNECTED) == 1) {
            break;
        }
    }
    ASSERT_EQ(conta(s.get(), NetEvent::Kind::PEER_CONNECTED), 1);
    EXPECT_EQ(motivo_da_saida(s.get(), 2), "resend queue full");
    EXPECT_LE(maior, cfg.channels.max_unacked_bytes);
}

}  // namespace
}  // namespace engine
