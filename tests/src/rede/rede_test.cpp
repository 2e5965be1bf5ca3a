/*
 * Drives the network singleton `Rede` over real DTLS sockets on loopback and checks which calls
 * get through, what each side answers and how the process role changes. The fixture owns a fake
 * system with a manual clock, a temporary folder with fresh key material and a scene tree holding
 * `Rede`; a bare `NetHost` plays the other end. A test first hosts or joins, then calls `rodar`,
 * which advances the clock, steps the tree, polls the other end and gathers what that end received
 * in `eventos`. Expectations are then read from `eventos` or from values the connected signals and
 * handlers stored. The last tests run the compatibility probe as the current scene and compare its
 * exit code.
 */
#include "src/rede/rede.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/wire_value.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/files.hpp"
#include "engine/os/game_fs.hpp"
#include "src/core/papel.hpp"
#include "src/rede/rpc_compat_probe.hpp"
#include "src/rede/segredo.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/support/temp_folder.hpp"

using engine::NetEvent;
using engine::Variant;

namespace {

// Each turn of a polling loop moves the manual clock by this much and steps the tree by the same
// 0.016 s, so timers and transport see one time.
constexpr int64_t PASSO_MS = 16;

// One process can play one role, so each test runs the real `Rede` in one
// role and scripts the other end with a bare transport over DTLS on
// 127.0.0.1, both polled in a bounded loop on one manual clock.
class RedeTest : public ::testing::Test {
public:
    // The key material must exist before a test hosts or builds a raw end, since both take their
    // DTLS options from these folders. `gerar` therefore runs here, once both paths are set and
    // the game folder has been made.
    RedeTest() {
        os.user_data = raiz / "usuario";
        os.game_data = raiz / "jogo";
        engine::files::make_dirs(os.game_data);
        fs.add_base(QUORIM_SOURCE_DIR);  // the localisation catalogues
        fs.add_base(os.game_data);       // the shipped certificate
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        rede = tree.add_singleton(std::make_unique<Rede>());
        rede->endereco_de_escuta = "127.0.0.1";
        EXPECT_TRUE(Segredo::gerar(os));
    }
    // The role and the locale's file system are process-wide, so they are put back for the next
    // test. `UiLocale` holds a pointer to `fs`, which dies with the fixture, and that pointer has
    // to be cleared before then.
    ~RedeTest() override {
        rede->desligar();
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }

    // Needs `rede` to be hosting already, because it dials the port `rede` is bound to. The
    // handshake is not finished on return; it advances only while `rodar` polls both ends.
    std::unique_ptr<engine::NetHost> cliente_cru() {
        std::string erro;
        auto opcoes = Segredo::opcoes_do_cliente(os, fs);
        auto h = engine::NetHost::join(opcoes, *engine::NetAddress::resolve("127.0.0.1", rede->porta_local()),
                                       Rede::tabela(), rede_cfg(), erro);
        EXPECT_TRUE(h) << erro;
        return h;
    }
    // Binds port 0, so the system picks a free port; callers read it back with `local_port()` and
    // hand it to the client side.
    std::unique_ptr<engine::NetHost> servidor_cru() {
        std::string erro;
        int codigo = 0;
        auto h = engine::NetHost::serve(Segredo::opcoes_do_servidor(os, fs),
                                        *engine::NetAddress::resolve("127.0.0.1", 0), Rede::tabela(), rede_cfg(),
                                        erro, codigo);
        EXPECT_TRUE(h) << erro;
        return h;
    }
    // Both ends must present the same protocol version, so the raw end takes it from `Rede`
    // instead of repeating the number.
    static engine::NetHostConfig rede_cfg() {
        engine::NetHostConfig cfg;
        cfg.protocol_version = Rede::VERSAO_DA_REDE;
        return cfg;
    }

    // Returns true on the first turn where `pronto` holds, or false after 3000 turns, which is 48
    // seconds of manual time (3000 x 16 ms). The condition is checked after the step and the poll,
    // so it sees that turn's results. `outro` may be null when the other end is gone or not
    // needed; then only the tree runs.
    template <class Cond>
    bool rodar(engine::NetHost* outro, Cond pronto) {
        for (int i = 0; i < 3000; ++i) {
            os.manual_clock.advance_ms(PASSO_MS);
            tree.step(static_cast<double>(PASSO_MS) / 1000.0);
            if (outro) {
                outro->poll(os.manual_clock.monotonic_ms());
                // Events pile up across calls to `rodar`, so a later check still sees calls that
                // arrived during an earlier wait.
                for (NetEvent& e : outro->take_events()) {
                    eventos.push_back(std::move(e));
                }
            }
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    // Gives copies in order of arrival, so index 0 is the first such call the raw end received
    // since the test began.
    std::vector<NetEvent> chamadas(const std::string& nome) const {
        std::vector<NetEvent> out;
        for (const NetEvent& e : eventos) {
            if (e.kind == NetEvent::Kind::CALL && e.call.decl.name == nome) {
                out.push_back(e);
            }
        }
        return out;
    }

    // Members are destroyed in reverse order: the tree goes before the file system and the fake
    // system it was given, and the folder they point into goes last.
    engine::testing::TempFolder raiz;
    engine::FakeOs os;
    engine::GameFs fs;
    engine::SceneTree tree;
    // Owned by `tree`; this pointer is valid as long as the tree keeps its singleton.
    Rede* rede = nullptr;
    std::vector<NetEvent> eventos;
};

// `n` counts copies of `c`, not bytes: `de(300, "\xc3\xa9")` is 300 characters but 600 bytes,
// which tells a limit in characters from one in bytes.
std::string de(std::size_t n, const char* c = "a") {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += c;
    }
    return s;
}

// Call arguments travel as an array, so the packed bytes become its single element.
Variant intencao(std::vector<uint8_t> b) { return Variant::array({Variant::binary(std::move(b))}); }

// Sends a table of good and bad requests, then a marker on each channel, and compares the number
// that reached the handler with the number of rows marked as arriving. Afterwards the same peer
// gets a body, repeats a request that was refused without one, and finally leaves.
TEST_F(RedeTest, the_server_hands_only_requests_that_pass_their_checks_to_its_handlers) {
    ASSERT_TRUE(rede->hospedar(0));
    EXPECT_EQ(Papel::atual(), Papel::Qual::SERVIDOR);
    std::vector<int> entrou;
    std::vector<std::pair<int, Variant>> intencoes;
    std::vector<std::string> falas;
    rede->jogador_entrou.connect([&](int p) { entrou.push_back(p); });
    rede->tratar_intencao = [&](int p, const Variant& v) { intencoes.emplace_back(p, v); };
    rede->tratar_fala = [&](int, const std::string& t) { falas.push_back(t); };

    auto c = cliente_cru();
    ASSERT_TRUE(rodar(c.get(), [&] { return c->is_connected() && !entrou.empty(); }));
    // The first client is peer 2, because number 1 is the server, the target of the client's calls
    // below.
    EXPECT_EQ(entrou, std::vector<int>{2});
    EXPECT_EQ(rede->peers(), std::vector<int>{2});

    // `chega` says whether the request must reach `tratar_intencao`; a refused row must leave no
    // trace there.
    struct Envio {
        const char* nome;
        const char* chamada;
        Variant args;
        bool chega;
    };
    // Limits are tested on both sides of the edge: 64 and 65 characters for a slot, 300 and 301
    // for a chat line. In the move, byte 0 is the version (3), byte 1 the kind, then x and y as
    // little-endian 16-bit values: 5, 0 is 5 and 0xfd, 0xff is -3.
    const Envio CASOS[] = {
        {"andar", "pedir", intencao({3, 0, 5, 0, 0xfd, 0xff}), true},
        {"intencao de 5 bytes", "pedir", intencao({3, 0, 5, 0, 0}), false},
        {"intencao de outra versao", "pedir", intencao({2, 0, 5, 0, 0, 0}), false},
        {"dois slots", "ajustar_slots", Variant::array({Variant::array({"golpe", de(64)})}), true},
        {"um slot", "ajustar_slots", Variant::array({Variant::array({"golpe"})}), false},
        {"tres slots", "ajustar_slots", Variant::array({Variant::array({"a", "b", "c"})}), false},
        {"slot que nao e texto", "ajustar_slots", Variant::array({Variant::array({"a", 7})}), false},
        {"slot de 65", "ajustar_slots", Variant::array({Variant::array({"a", de(65)})}), false},
        {"chat de 300", "_chat_remoto", Variant::array({"local", de(300, "\xc3\xa9"), ""}), true},
        {"chat de 301", "_chat_remoto", Variant::array({"local", de(301), ""}), false},
        {"destino de 65", "_chat_remoto", Variant::array({"privado", "oi", de(65)}), false},
        {"item usar", "_item_remoto", Variant::array({"usar", 3, "pocao", 1}), true},
        {"item vender", "_item_remoto", Variant::array({"vender", 3, "pocao", 1}), false},
        {"item de 81", "_item_remoto", Variant::array({"usar", 3, de(81), 1}), false},
        {"item sem quantidade", "_item_remoto", Variant::array({"gold", 0, "gold"}), true},
        {"item so com a acao", "_item_remoto", Variant::array({"usar"}), false},
        {"indice real", "_item_remoto", Variant::array({"usar", 3.5, "pocao", 1}), false},
        {"npc sem corpo", "_pedir_operacao_npc", Variant::array({"comprar", 0, "pocao"}), false},
        {"mirar", "habilidade_mirada", Variant::array({1, engine::make_cell(4, 5)}), true},
        {"mirar sem celula", "habilidade_mirada", Variant::array({1, "4,5"}), false},
    };
    for (const Envio& e : CASOS) {
        // The message is built by hand as an array with the call's name first and its arguments
        // after it. It goes out as raw bytes so that rows breaking the declared shape still reach
        // the server, whose checks are the ones under test.
        const std::optional<std::string> b = engine::encode_wire_value([&] {
            Variant chamada = Variant::array({e.chamada});
            for (const Variant& a : e.args) {
                chamada.push_back(a);
            }
            return chamada;
        }());
        // Each request travels on the channel its own row declares, so the marker sent later on
        // that channel arrives behind it.
        const engine::RpcDecl* d = Rede::tabela().find(e.chamada);
        ASSERT_TRUE(c->call_raw(1, d->channel, true, *b)) << e.nome;
    }
    // Calls only the server may send, forged by the client.
    ASSERT_TRUE(c->call_raw(1, 0, true, *Rede::tabela().encode("voce_e", Variant::array({9}))));
    ASSERT_TRUE(c->call_raw(1, 1, true,
                            *Rede::tabela().encode("evento_jogo", Variant::array({Variant{{"tipo", "x"}}}))));
    // Markers at the end of both channels: once they arrive, so has everything before.
    ASSERT_TRUE(c->call(1, "falar", Variant::array({"fim"})));
    ASSERT_TRUE(c->call(1, "_chat_remoto", Variant::array({"local", "fim", ""})));
    // The emptiness test comes before `back()`, which needs at least one element. The wait ends
    // when both markers have been handled.
    ASSERT_TRUE(rodar(c.get(), [&] {
        return !falas.empty() && !intencoes.empty() && engine::read_text(intencoes.back().second, "texto") == "fim";
    }));
    int esperados = 0;
    for (const Envio& e : CASOS) {
        esperados += e.chega;
    }
    // Six rows are marked as arriving and the chat marker adds one, so seven are expected. This is
    // an ASSERT because the next line indexes the vector.
    ASSERT_EQ(intencoes.size(), static_cast<std::size_t>(esperados + 1));
    EXPECT_EQ(intencoes[0].second, (Variant{{"tipo", 0}, {"x", 5}, {"y", -3}}));
    for (const auto& [peer, v] : intencoes) {
        EXPECT_EQ(peer, 2);
    }
    // The forged `voce_e` carried 9; an id still at 0 shows that the server did not take it.
    EXPECT_EQ(rede->meu_id, 0);
    EXPECT_EQ(falas, std::vector<std::string>{"fim"});

    // With a body, the NPC operation and the ready call go through.
    engine::Node* corpo = tree.get_root()->add_child(std::make_unique<engine::Node>("Corpo"));
    // The same NPC request was refused in the table above, when peer 2 had no body; binding one is
    // the only difference.
    rede->ligar_corpo(2, corpo);
    ASSERT_TRUE(c->call(1, "_pedir_operacao_npc", Variant::array({"comprar", 0, "pocao"})));
    ASSERT_TRUE(c->call(1, "pronto_para_mundo", Variant::array()));
    // The operation is sent before the ready call, so once `pronto` is set the operation has been
    // handled too and is the last intent recorded.
    ASSERT_TRUE(rodar(c.get(), [&] { return rede->jogador(2)->pronto; }));
    EXPECT_EQ(intencoes.back().second, (Variant{{"npc_acao", "comprar"}, {"valor", 0}, {"item", "pocao"}}));
    // The shorter forms arrive with their defaults in place.
    ASSERT_TRUE(c->call(1, "_pedir_operacao_npc", Variant::array({"interagir"})));
    ASSERT_TRUE(rodar(c.get(), [&] { return engine::read_text(intencoes.back().second, "npc_acao") == "interagir"; }));
    EXPECT_EQ(intencoes.back().second, (Variant{{"npc_acao", "interagir"}, {"valor", 0}, {"item", ""}}));
    // The table's "gold" row was sent with three arguments, so a quantity of 1 here can only be
    // the declared default.
    bool sem_quantidade = false;
    for (const auto& [peer, v] : intencoes) {
        sem_quantidade = sem_quantidade || (engine::read_text(v, "item_acao") == "gold" && engine::read_int(v, "quantidade") == 1);
    }
    EXPECT_TRUE(sem_quantidade);

    // Leaving: heard while the body still exists, freed at the end of the frame.
    bool corpo_ao_sair = false;
    rede->jogador_saiu.connect([&](int p) { corpo_ao_sair = rede->corpo_de(p) != nullptr; });
    // A weak reference lets the test see the node being freed without keeping it alive; the raw
    // `corpo` must not be used after that.
    engine::WeakRef<engine::Node> ref(corpo);
    // Destroying the raw client is the disconnection. From here `rodar` gets null and the server
    // notices the loss on its own.
    c.reset();
    ASSERT_TRUE(rodar(nullptr, [&] { return rede->peers().empty() && !ref.get(); }));
    EXPECT_TRUE(corpo_ao_sair);
}

TEST_F(RedeTest, the_server_knows_a_peers_address_and_can_close_one_peer) {
    ASSERT_TRUE(rede->hospedar(0));
    auto c = cliente_cru();
    ASSERT_TRUE(rodar(c.get(), [&] { return c->is_connected() && !rede->peers().empty(); }));
    // The client's port is picked by the system, so just the address prefix is compared; `rfind`
    // with position 0 is a starts-with test.
    EXPECT_EQ(rede->endereco_de(2).rfind("127.0.0.1:", 0), 0u) << rede->endereco_de(2);
    EXPECT_EQ(rede->endereco_de(7), "");
    std::vector<int> sairam;
    rede->jogador_saiu.connect([&](int p) { sairam.push_back(p); });
    rede->desligar_peer(7);  // nobody: nothing happens
    rede->desligar_peer(2);
    ASSERT_TRUE(rodar(c.get(), [&] { return rede->peers().empty() && !c->is_connected(); }));
    // Closing a peer from the server side raises the same signal as a peer that leaves, and raises
    // it once.
    EXPECT_EQ(sairam, std::vector<int>{2});
    EXPECT_EQ(rede->endereco_de(2), "");
}

// A row of a table of the test's own: declared once with its handler, it is
// dispatched like the game's; a call with no row never reaches a handler.
TEST_F(RedeTest, a_row_is_all_a_call_needs_and_a_call_without_one_is_dropped) {
    ChamadasDaRede chamadas;
    std::vector<std::pair<int, Variant>> ouvidos;
    // The second parameter has a default of 5, so a call with just "oi" must reach the handler as
    // "oi", 5.
    ASSERT_TRUE(chamadas.declarar({"eco", ChamadasDaRede::Receptor::SERVIDOR, 1, engine::RpcTransfer::RELIABLE,
                                   {{engine::RpcKind::TEXT, 8}, {engine::RpcKind::INT, 0, Variant(5)}},
                                   [&](Rede&, int p, const Variant& a) { ouvidos.emplace_back(p, a); }}));
    EXPECT_FALSE(chamadas.declarar({"mudo", ChamadasDaRede::Receptor::SERVIDOR, 1, engine::RpcTransfer::RELIABLE,
                                    {}, nullptr}));  // no handler, no call
    EXPECT_FALSE(chamadas.tabela().find("mudo"));
    // The refusal goes by name: another receiver, channel and handler make no difference, and the
    // first row's handler is the one that later hears the call.
    EXPECT_FALSE(chamadas.declarar({"eco", ChamadasDaRede::Receptor::CLIENTE, 0, engine::RpcTransfer::RELIABLE,
                                    {}, [](Rede&, int, const Variant&) {}}));  // declared once

    // A second tree with its own `Rede` is used because the table is given at construction. It
    // shares the fixture's clock and files, while the fixture's own `Rede` stays idle.
    engine::SceneTree arvore;
    arvore.set_os(os);
    arvore.set_game_fs(fs);
    Rede* propria = arvore.add_singleton(std::make_unique<Rede>(chamadas));
    propria->endereco_de_escuta = "127.0.0.1";
    ASSERT_TRUE(propria->hospedar(0));
    std::string erro;
    // The client joins with the same table, because `call` has to find "eco" there to encode it.
    auto c = engine::NetHost::join(Segredo::opcoes_do_cliente(os, fs),
                                   *engine::NetAddress::resolve("127.0.0.1", propria->porta_local()), chamadas.tabela(),
                                   rede_cfg(), erro);
    ASSERT_TRUE(c) << erro;
    std::vector<std::string> avisos;
    engine::Log::set_sink([&](engine::LogLevel, std::string_view m) { avisos.emplace_back(m); });
    // Does the job of `rodar` for `arvore`, since `rodar` steps the fixture's tree. What the
    // client receives is taken and dropped, as this test looks only at the server.
    auto passo = [&](auto pronto) {
        for (int i = 0; i < 3000; ++i) {
            os.manual_clock.advance_ms(PASSO_MS);
            arvore.step(static_cast<double>(PASSO_MS) / 1000.0);
            c->poll(os.manual_clock.monotonic_ms());
            c->take_events();
            if (pronto()) {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(passo([&] { return c->is_connected() && !propria->peers().empty(); }));
    // "pedir" is a row of the game's table but not of this one, so it must be sent as raw bytes.
    // It shares channel 1 with "eco" and goes first, so once "eco" is heard the unknown call has
    // already been judged.
    ASSERT_TRUE(c->call_raw(1, 1, true, *engine::encode_wire_value(Variant::array({"pedir", "x"}))));
    ASSERT_TRUE(c->call(1, "eco", Variant::array({"oi"})));
    ASSERT_TRUE(passo([&] { return !ouvidos.empty(); }));
    engine::Log::set_sink(nullptr);
    EXPECT_EQ(ouvidos[0], (std::pair<int, Variant>{2, Variant::array({"oi", 5})}));
    EXPECT_EQ(ouvidos.size(), 1u);
    bool motivo = false;
    for (const std::string& a : avisos) {
        motivo = motivo || a.find("unknown call") != std::string::npos;
    }
    EXPECT_TRUE(motivo);
    // The fixture's destructor closes its own `rede`, not this one.
    propria->desligar();
}

// An absent argument gives the default port, while one that is present but unusable gives no
// value, so a typing mistake is not mistaken for the default. The whole text must be a number from
// 1 to 65535: "80x" fails for its tail and 65536 for being one too large.
TEST(RedePorta, the_port_comes_from_the_user_arguments) {
    struct Caso {
        const char* nome;
        std::vector<std::string> args;
        std::optional<int> porta;
    };
    const Caso CASOS[] = {
        {"sem argumento", {"--servidor"}, Rede::PORTA_PADRAO},
        {"outra porta", {"--servidor", "--porta=8500"}, 8500},
        {"depois de --", {"--", "--porta=9000"}, 9000},
        {"vazia", {"--porta="}, std::nullopt},
        {"zero", {"--porta=0"}, std::nullopt},
        {"grande demais", {"--porta=65536"}, std::nullopt},
        {"nao e numero", {"--porta=abc"}, std::nullopt},
        {"numero com resto", {"--porta=80x"}, std::nullopt},
        {"negativa", {"--porta=-1"}, std::nullopt},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const engine::FakeOs os(c.args);
        EXPECT_EQ(Rede::porta_pedida(os), c.porta);
    }
}

// The translation packet depends on the kind of message, not on the text: the same sentence gets
// one in a "recusa" event and none in an "ataque" event. In social replies it is found under
// "texto" as well as under "porque".
TEST_F(RedeTest, replies_carry_the_translation_packet_only_where_they_should) {
    ASSERT_TRUE(rede->hospedar(0));
    auto c = cliente_cru();
    ASSERT_TRUE(rodar(c.get(), [&] { return c->is_connected() && !rede->peers().empty(); }));
    // Taken from the catalogue by key, so the text is exactly one that can be traced back to that
    // key.
    const std::string fonte = UiLocale::source("TEXT_CONNECTION_CLOSED_SIGN_IN_AGAIN");
    rede->enviar_evento(2, Variant{{"tipo", "recusa"}, {"texto", fonte}});
    rede->enviar_evento(2, Variant{{"tipo", "ataque"}, {"texto", fonte}});
    rede->avisar_social(2, Variant{{"o_que", "recado"}, {"texto", fonte}});
    rede->avisar_social(3, Variant{{"o_que", "recado"}, {"texto", fonte}});  // no such peer: nothing goes out
    rede->avisar_social(2, Variant{{"o_que", "fim"}, {"porque", fonte}});
    // Waits for exact counts: two events and two social replies. The reply to peer 3 would have
    // made three.
    ASSERT_TRUE(rodar(c.get(), [&] { return chamadas("evento_jogo").size() == 2 && chamadas("responder_social").size() == 2; }));
    EXPECT_TRUE(engine::has_field(chamadas("evento_jogo")[0].call.args[0], "i18n"));
    EXPECT_FALSE(engine::has_field(chamadas("evento_jogo")[1].call.args[0], "i18n"));
    const Variant recado = chamadas("responder_social")[0].call.args[0];
    EXPECT_EQ(engine::read_dict(recado, "i18n"), (Variant{{"key", "TEXT_CONNECTION_CLOSED_SIGN_IN_AGAIN"}, {"args", Variant::array()}}));
    EXPECT_TRUE(engine::has_field(chamadas("responder_social")[1].call.args[0], "i18n"));
}

TEST_F(RedeTest, a_logout_takes_the_body_back_and_hosting_again_never_reuses_a_peer_number) {
    ASSERT_TRUE(rede->hospedar(0));
    auto c = cliente_cru();
    ASSERT_TRUE(rodar(c.get(), [&] { return c->is_connected() && !rede->peers().empty(); }));
    engine::Node* corpo = tree.get_root()->add_child(std::make_unique<engine::Node>("Corpo"));
    rede->ligar_corpo(2, corpo);
    // Set by hand so that the reset done by `retirar_corpo` can be seen.
    rede->jogador(2)->pronto = true;
    engine::WeakRef<engine::Node> ref(corpo);
    rede->retirar_corpo(2);
    EXPECT_EQ(rede->corpo_de(2), nullptr);
    EXPECT_FALSE(rede->jogador(2)->pronto);
    EXPECT_EQ(rede->peers(), std::vector<int>{2});  // still connected
    // The body is unbound at once, but its node lives until the end of a frame, so one step is
    // needed before it is gone.
    tree.step(0.016);
    EXPECT_FALSE(ref.get());

    rede->desligar();
    c.reset();
    ASSERT_TRUE(rede->hospedar(0));
    auto outro = cliente_cru();
    ASSERT_TRUE(rodar(outro.get(), [&] { return outro->is_connected(); }));
    // Peer 2 was used during the first hosting, so the count goes on at 3 instead of starting
    // again. A late reference to the old number cannot hit the new player.
    EXPECT_EQ(outro->my_peer(), 3);
}

// With `tratar_conta` unset the client still gets an "erro" reply, so it is not left waiting; once
// a handler is set, the request goes to it together with the peer's number.
TEST_F(RedeTest, account_requests_are_answered_even_without_a_handler) {
    ASSERT_TRUE(rede->hospedar(0));
    auto c = cliente_cru();
    ASSERT_TRUE(rodar(c.get(), [&] { return c->is_connected() && !rede->peers().empty(); }));
    ASSERT_TRUE(c->call(1, "pedir_conta", Variant::array({Variant{{"o_que", "google_desafio"}}})));
    ASSERT_TRUE(rodar(c.get(), [&] { return !chamadas("responder_conta").empty(); }));
    const Variant r = chamadas("responder_conta")[0].call.args[0];
    EXPECT_EQ(engine::read_text(r, "o_que"), "erro");
    EXPECT_EQ(engine::read_text(r, "onde"), "conta");
    EXPECT_TRUE(engine::has_field(r, "i18n"));

    std::vector<std::pair<int, std::string>> pedidos;
    rede->tratar_conta = [&](int p, const Variant& v) { pedidos.emplace_back(p, engine::read_text(v, "o_que")); };
    ASSERT_TRUE(c->call(1, "pedir_conta", Variant::array({Variant{{"o_que", "escolher"}, {"id", 4}}})));
    ASSERT_TRUE(rodar(c.get(), [&] { return !pedidos.empty(); }));
    EXPECT_EQ(pedidos[0], (std::pair<int, std::string>{2, "escolher"}));
}

// Here `rede` is the client and the raw end scripts the server. A ready call made too early is
// held, and goes out by itself after `voce_e` brings the id.
TEST_F(RedeTest, the_client_mirrors_what_the_server_says_and_sends_ready_once_it_has_its_id) {
    auto s = servidor_cru();
    int conectou = 0;
    std::vector<Variant> respostas;
    std::vector<int64_t> tiques;
    rede->conectado.connect([&] { ++conectou; });
    rede->conta_respondeu.connect([&](const Variant& v) { respostas.push_back(v); });
    rede->quadro_recebido.connect([&](int64_t t, const Variant&, const Variant&) { tiques.push_back(t); });
    ASSERT_TRUE(rede->entrar("127.0.0.1", s->local_port()));
    EXPECT_EQ(Papel::atual(), Papel::Qual::CLIENTE);
    ASSERT_TRUE(rodar(s.get(), [&] { return conectou == 1 && s->peers().size() == 1; }));
    EXPECT_TRUE(rede->conexao_ativa());
    const int peer = s->peers()[0];

    rede->confirmar_mundo_pronto();  // before `voce_e`: nothing goes out yet
    EXPECT_TRUE(rede->pronto_pendente());
    // The client trims its own chat: 400 characters go in and 300 arrive, which is the longest
    // line the server accepts.
    rede->enviar_chat("local", de(400));
    // Packed as version 3, kind 0, then x = 7 as 7, 0 and y = -2 as 0xfe, 0xff.
    rede->pedir_andar({7, -2});
    ASSERT_TRUE(rodar(s.get(), [&] { return !chamadas("_chat_remoto").empty() && !chamadas("pedir").empty(); }));
    // Two calls made after the ready request have already arrived, so its absence means it was
    // held back, not that it is still on its way.
    EXPECT_TRUE(chamadas("pronto_para_mundo").empty());
    EXPECT_EQ(chamadas("_chat_remoto")[0].call.args[1], de(300));
    EXPECT_EQ(chamadas("pedir")[0].call.args[0], Variant::binary({3, 0, 7, 0, 0xfe, 0xff}));

    ASSERT_TRUE(s->call(peer, "voce_e", Variant::array({41})));
    ASSERT_TRUE(s->call(peer, "quadro", Variant::array({Variant::binary({3, 9, 0, 0, 0, 0, 0, 0, 0})})));
    ASSERT_TRUE(s->call(peer, "responder_conta", Variant::array({Variant{{"o_que", "entrou"}}})));
    ASSERT_TRUE(rodar(s.get(), [&] { return !respostas.empty() && !chamadas("pronto_para_mundo").empty(); }));
    EXPECT_EQ(rede->meu_id, 41);
    EXPECT_FALSE(rede->pronto_pendente());
    EXPECT_EQ(engine::read_text(respostas[0], "o_que"), "entrou");
    // The test accepts either no frame signal or one for the single packet sent; more than one
    // would be a failure.
    EXPECT_LE(tiques.size(), 1u);

    // The server goes away: the role is solo again before anyone hears it.
    int caiu = 0;
    // Starts as CLIENTE so that SOZINHO can come only from what the handler read at the moment of
    // the signal.
    Papel::Qual papel_ao_cair = Papel::Qual::CLIENTE;
    rede->desconectado.connect([&] {
        ++caiu;
        papel_ao_cair = Papel::atual();
    });
    s.reset();
    ASSERT_TRUE(rodar(nullptr, [&] { return caiu == 1; }));
    EXPECT_EQ(papel_ao_cair, Papel::Qual::SOZINHO);
    EXPECT_FALSE(rede->conexao_ativa());
    EXPECT_EQ(chamadas("pronto_para_mundo").size(), 1u);
    rede->pedir_parar();  // sending after the server left is a safe no-op
}

TEST_F(RedeTest, a_client_without_a_server_is_refused_and_deleting_offline_answers_locally) {
    // Shortened before joining; with 16 ms turns the attempt expires after about 32 of them (500 /
    // 16 = 31.25), well inside the loop's bound.
    rede->configuracao.connect_timeout_ms = 500;
    std::vector<std::string> recusas;
    std::vector<Variant> respostas;
    rede->recusado.connect([&](const std::string& m) { recusas.push_back(m); });
    rede->conta_respondeu.connect([&](const Variant& v) { respostas.push_back(v); });
    int porta = 0;
    {
        // Opens a server just to learn a free port and closes it at the end of the block, so the
        // client dials a port with nobody behind it.
        auto s = servidor_cru();
        porta = s->local_port();
    }
    ASSERT_TRUE(rede->entrar("127.0.0.1", porta));
    ASSERT_TRUE(rodar(nullptr, [&] { return !recusas.empty(); }));
    EXPECT_EQ(recusas, std::vector<std::string>{Rede::NAO_CONECTOU});

    const std::filesystem::path log = os.user_data / Rede::LOG_DE_CONTAS;
    rede->excluir_o_personagem(3);  // the log file is absent: nothing is written, nothing created
    EXPECT_FALSE(engine::files::exists(log));
    ASSERT_TRUE(engine::files::write(log, ""));
    // Each deletion request is answered locally, hence two replies in all, but only this one finds
    // a log file to write to.
    rede->excluir_o_personagem(3);
    ASSERT_EQ(respostas.size(), 2u);
    EXPECT_EQ(engine::read_text(respostas[1], "onde"), "excluir_personagem");
    const std::string linhas = engine::files::read(log).value_or("");
    EXPECT_EQ(linhas.rfind("rpc_client_disconnected peer=0 at=", 0), 0u) << linhas;
}

// Without the key `hospedar` returns false and the role stays solo, so a failed start does not
// leave the process believing it is a server.
TEST_F(RedeTest, hosting_without_key_material_fails_and_the_authority_sends_no_intents) {
    engine::files::remove(os.user_data / Segredo::CHAVE);
    EXPECT_FALSE(rede->hospedar(0));
    EXPECT_EQ(Papel::atual(), Papel::Qual::SOZINHO);
    // In a solo game the social road goes straight to the handler as peer 1.
    std::vector<int> social;
    rede->tratar_social = [&](int p, const Variant&) { social.push_back(p); };
    // Answered inside the call, with no turn of the loop in between, because no transport is
    // involved.
    rede->pedir_amigos();
    rede->pedir_andar({1, 1});
    EXPECT_EQ(social, std::vector<int>{1});
}

// The probe against a scripted server: what the server answers decides the
// exit code.
int sondar(RedeTest& t, const char* onde) {
    auto s = t.servidor_cru();
    t.tree.set_current_scene(std::make_unique<RpcCompatProbe>(s->local_port()));
    const bool acabou = t.rodar(s.get(), [&] {
        for (const NetEvent& e : t.eventos) {
            if (e.kind != NetEvent::Kind::CALL || !onde) {
                continue;
            }
            const std::string o_que = engine::read_text(e.call.args[0], "o_que");
            Variant r;
            if (o_que == "google_desafio") {
                // The challenge reply must carry a nonce of the length the probe expects, so the
                // probe goes on to send its sign-in request.
                r = Variant{{"o_que", "google_desafio"}, {"nonce", de(RpcCompatProbe::TAMANHO_DO_NONCE)}};
            } else if (o_que == "google_entrar") {
                EXPECT_EQ(engine::read_text(e.call.args[0], "redirect_uri"), "http://127.0.0.1:50158");
                EXPECT_EQ(engine::read_text(e.call.args[0], "code"), "");
                r = Variant{{"o_que", "erro"}, {"onde", onde}};
            }
            s->call(e.peer, "responder_conta", Variant::array({r}));
        }
        // `rodar` only appends, so without this every earlier request would be answered again on
        // each turn.
        t.eventos.clear();
        return t.tree.is_quitting();
    });
    return acabou ? t.tree.get_exit_code() : -1;
}

TEST_F(RedeTest, the_probe_passes_when_the_server_refuses_an_empty_code_at_google) { EXPECT_EQ(sondar(*this, "google"), 0); }

TEST_F(RedeTest, the_probe_fails_when_the_refusal_comes_from_elsewhere) { EXPECT_EQ(sondar(*this, "conta"), 1); }

TEST_F(RedeTest, the_probe_times_out_against_a_silent_server) { EXPECT_EQ(sondar(*this, nullptr), 2); }

}  // namespace
