// Trade and chat over the real transport: the server's `Rede` on 127.0.0.1
// with the trade and chat handlers behind it, and three bare clients over
// DTLS that speak the calls a game client sends. The sessions are the test's
// own: the server core that keeps them is not part of this.
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/net_host.hpp"
#include "engine/os/files.hpp"
#include "src/rede/servidor/conversa_no_servidor.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/rede/servidor/troca_no_servidor.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"
#include "tests/src/rede/social_de_teste.hpp"

namespace {

using engine::NetEvent;
using engine::Variant;
using social_de_teste::Cenario;
using social_de_teste::Jogador;

constexpr int64_t PASSO_MS = 16;
// At 16 ms a turn, 3000 turns give `rodar` a limit of 48 seconds, counted on the manual clock
// rather than in real time.
constexpr int PASSOS = 3000;  // far above what loopback needs

// One scripted client: its transport and every call it received.
struct Cliente {
    std::unique_ptr<engine::NetHost> host;
    // Nothing empties this list during a test, so the sizes that tests compare count everything
    // received since the client joined.
    std::vector<NetEvent> chamadas;
    Jogador jogador;

    std::vector<Variant> recebidas(const std::string& nome) const {
        std::vector<Variant> args;
        for (const NetEvent& e : chamadas) {
            if (e.call.decl.name == nome) {
                args.push_back(e.call.args);
            }
        }
        return args;
    }
    // The social notices of one kind, oldest first.
    std::vector<Variant> avisos(const std::string& o_que) const {
        // Reads `args[0]` unchecked, so a `responder_social` call must carry at least one
        // argument.
        std::vector<Variant> achados;
        for (const Variant& args : recebidas("responder_social")) {
            if (engine::read_text(args[0], "o_que") == o_que) {
                achados.push_back(args[0]);
            }
        }
        return achados;
    }
    // The array is the call's argument list: the whole request travels as its single argument.
    void social(const Variant& pedido) { host->call(engine::NetHost::SERVER_PEER, "pedir_social", Variant::array({pedido})); }
    // The sender's name is not among the arguments. The line comes back as canal, de, texto,
    // destino, with the name put in by the server side.
    void chat(const std::string& canal, const std::string& texto, const std::string& destino = "") {
        host->call(engine::NetHost::SERVER_PEER, "_chat_remoto", Variant::array({canal, texto, destino}));
    }
};

class SocialNaRedeTest : public ::testing::Test {
protected:
    SocialNaRedeTest() {
        // The secret has to exist before `entrar` runs, because the client options are built from
        // the same `c.os`.
        EXPECT_TRUE(Segredo::gerar(c.os));
        // The tree owns the node; `rede` is only a borrowed pointer, valid as long as `c` lives.
        rede = c.tree.add_singleton(std::make_unique<Rede>());
        rede->endereco_de_escuta = "127.0.0.1";
        // Port 0 lets the system pick a free port, which `entrar` then reads back through
        // `porta_local()`.
        EXPECT_TRUE(rede->hospedar(0));
        c.nucleo.rede = rede;
        // Trade gets the first look at each social request; one it does not take, shown by a false
        // return, goes on to chat.
        rede->tratar_social = [this](int peer, const Variant& pedido) {
            if (!trocas.atender(peer, c.nucleo.personagem_de(peer), pedido)) {
                conversa.atender(peer, pedido);
            }
        };
        // An intention is passed on only when the peer has a body and the `chat` field is present;
        // anything else is dropped here. The body check also guards the dereference below.
        rede->tratar_intencao = [this](int peer, const Variant& intencao) {
            if (engine::Node* corpo = c.nucleo.corpo_do_peer(peer); corpo && engine::has_field(intencao, "chat")) {
                conversa._chat(peer, *corpo, intencao);
            }
        };
    }
    // This runs before any member is destroyed, so the transport is shut down while the handlers
    // its callbacks reach through `this` still exist.
    ~SocialNaRedeTest() override { rede->desligar(); }

    // A client that joined and whose player stands at `celula`.
    Cliente& entrar(const std::string& nome, Grid::Celula celula) {
        // The entry joins the list with no host yet. `rodar` dereferences the host of each client,
        // so the join must come before the next `rodar`.
        Cliente& novo = clientes.emplace_back();
        std::string erro;
        novo.host = engine::NetHost::join(Segredo::opcoes_do_cliente(c.os, c.tree.game_fs()),
                                          *engine::NetAddress::resolve("127.0.0.1", rede->porta_local()),
                                          Rede::tabela(), configuracao(), erro);
        EXPECT_TRUE(novo.host) << erro;
        // Counting the peers first lets the wait below cover both ends: the client says it is
        // connected and the server lists one peer more. Clients enter one at a time, so
        // `peers().back()` is then taken as the newcomer and tied to its player.
        const std::size_t antes = rede->peers().size();
        EXPECT_TRUE(rodar([&] { return novo.host->is_connected() && rede->peers().size() > antes; }));
        novo.jogador = c.jogador(nome, celula, nullptr, rede->peers().back());
        return novo;
    }
    static engine::NetHostConfig configuracao() {
        engine::NetHostConfig cfg;
        cfg.protocol_version = Rede::VERSAO_DA_REDE;
        return cfg;
    }
    // Each turn moves the clock, steps the server's tree, then polls every client and keeps only
    // its call events. `pronto` is tested after that work, so at least one turn always runs; false
    // means the turns ran out.
    bool rodar(const std::function<bool()>& pronto) {
        for (int i = 0; i < PASSOS; ++i) {
            c.os.manual_clock.advance_ms(PASSO_MS);
            // The tree takes seconds where the clock takes milliseconds: 16 ms becomes 0.016.
            c.tree.step(static_cast<double>(PASSO_MS) / 1000.0);
            for (Cliente& cl : clientes) {
                cl.host->poll(c.os.manual_clock.monotonic_ms());
                for (NetEvent& e : cl.host->take_events()) {
                    if (e.kind == NetEvent::Kind::CALL) {
                        cl.chamadas.push_back(std::move(e));
                    }
                }
            }
            if (pronto()) {
                return true;
            }
        }
        return false;
    }

    // Declared first because `trocas` and `conversa` are built from its parts; members die in
    // reverse order, so it also outlives them.
    Cenario c;
    Rede* rede = nullptr;
    TrocaNoServidor trocas{c.nucleo, c.tree};
    ConversaNoServidor conversa{c.nucleo, c.tree};
    // A deque keeps references valid when it grows at the end. The tests hold `ana` while `bia`
    // joins, which a vector's reallocation would break.
    std::deque<Cliente> clientes;
};

TEST_F(SocialNaRedeTest, local_chat_reaches_30_cells_and_private_chat_ignores_case) {
    // All three share row 10: Bia is 40 - 10 = 30 cells from Ana, Cris 41 - 10 = 31.
    Cliente& ana = entrar("Ana", {10, 10});
    Cliente& bia = entrar("Bia", {40, 10});
    Cliente& cris = entrar("Cris", {41, 10});

    ana.chat("local", "  ola de perto ");
    ASSERT_TRUE(rodar([&] { return !bia.recebidas("receber_chat").empty(); }));
    // Every line to one peer travels in order: once a later line has come,
    // an earlier one would have too.
    ana.chat("global", "depois");
    ASSERT_TRUE(rodar([&] { return !cris.recebidas("receber_chat").empty(); }));
    // The spaces around the text sent are gone on arrival.
    EXPECT_EQ(bia.recebidas("receber_chat").front(), Variant::array({"local", "Ana", "ola de perto", ""}));
    // Comparing the whole list proves that the local line never reached Cris.
    EXPECT_EQ(cris.recebidas("receber_chat"), std::vector<Variant>{Variant::array({"global", "Ana", "depois", ""})});
    ASSERT_FALSE(bia.recebidas("evento_jogo").empty());
    EXPECT_EQ(engine::read_text(bia.recebidas("evento_jogo").front()[0], "tipo"), "fala");

    cris.chat("privado", "so para ti", "aNA");
    // Senders hear their own lines: Ana has local, global and private, Cris has global and
    // private.
    ASSERT_TRUE(rodar([&] { return ana.recebidas("receber_chat").size() == 3 && cris.recebidas("receber_chat").size() == 2; }));
    // The name matches in any case, yet the last field keeps it as the sender typed it.
    EXPECT_EQ(ana.recebidas("receber_chat").back(), Variant::array({"privado", "Cris", "so para ti", "aNA"}));
    EXPECT_EQ(cris.recebidas("receber_chat").back(), Variant::array({"privado", "Cris", "so para ti", "aNA"}));
    EXPECT_EQ(bia.recebidas("receber_chat").size(), 2u);
}

TEST_F(SocialNaRedeTest, two_clients_trade_items_and_gold_in_one_write) {
    Cliente& ana = entrar("Ana", {10, 10});
    Cliente& bia = entrar("Bia", {11, 11});
    for (Cliente* cl : {&ana, &bia}) {
        const Jogador& j = cl->jogador;
        ControlAudit::attach(j.corpo, std::to_string(j.personagem), std::to_string(j.conta), j.peer, "127.0.0.1");
    }
    c.encher(ana.jogador, {{"pocao", 3}}, 100);
    c.encher(bia.jogador, {{"osso", 1}}, 30);
    // Taken after the backpacks are filled, so that rows from the filling can be cut off at the
    // end.
    const std::size_t linhas_antes = c.diario_de().size();

    ana.social({{"o_que", "troca_convidar"}, {"id", c.nucleo.ids.nome_de(bia.jogador.corpo)}});
    ASSERT_TRUE(rodar([&] { return !bia.avisos("troca_convite").empty(); }));
    EXPECT_EQ(engine::read_text(bia.avisos("troca_convite")[0], "de"), "Ana");
    bia.social({{"o_que", "troca_aceitar"}});
    ASSERT_TRUE(rodar([&] { return !ana.avisos("troca_estado").empty(); }));
    ana.social({{"o_que", "troca_oferecer"}, {"itens", Variant::array({{{"item", "pocao"}, {"quantidade", 3}}})}, {"ouro", 100}});
    bia.social({{"o_que", "troca_oferecer"}, {"itens", Variant::array({{{"item", "osso"}, {"quantidade", 1}}})}, {"ouro", 30}});
    // Three notices a side: one from the acceptance and one for each of the two offers.
    ASSERT_TRUE(rodar([&] { return bia.avisos("troca_estado").size() >= 3 && ana.avisos("troca_estado").size() >= 3; }));

    // A stale revision is refused with its text and its localisation packet.
    ana.social({{"o_que", "troca_confirmar"}, {"revisao", 1}});
    ASSERT_TRUE(rodar([&] { return !ana.avisos("recado").empty(); }));
    const Variant recado = ana.avisos("recado")[0];
    EXPECT_EQ(engine::read_text(recado, "texto"),
              UiLocale::source("TEXT_THE_OFFER_CHANGED_CHECK_THE_ITEMS_AND_CONFIRM_AGAIN"));
    EXPECT_EQ(engine::read_text(engine::read_dict(recado, "i18n"), "key"),
              "TEXT_THE_OFFER_CHANGED_CHECK_THE_ITEMS_AND_CONFIRM_AGAIN");

    // Each side confirms the revision its window last showed.
    for (Cliente* cl : {&ana, &bia}) {
        // The refused confirmation did not close the trade, so Ana can confirm again with the
        // current revision.
        cl->social({{"o_que", "troca_confirmar"}, {"revisao", engine::read_int(cl->avisos("troca_estado").back(), "revisao")}});
    }
    ASSERT_TRUE(rodar([&] { return !ana.avisos("troca_feita").empty() && !bia.avisos("troca_feita").empty(); }));
    EXPECT_EQ(Cenario::conteudo(ana.jogador), (std::vector<std::pair<std::string, int64_t>>{{"osso", 1}}));
    EXPECT_EQ(Cenario::conteudo(bia.jogador), (std::vector<std::pair<std::string, int64_t>>{{"pocao", 3}}));
    // Each side offered all it had: Ana ends with 100 - 100 + 30 = 30 and Bia with 30 - 30 + 100 =
    // 100.
    EXPECT_EQ(ana.jogador.mochila->gold, 30);
    EXPECT_EQ(bia.jogador.mochila->gold, 100);

    // Both rows changed in the one write: the first journal line with either
    // side's new gold holds the other's too.
    const auto ouro_em = [](const Variant& t, const Jogador& j) {
        // The -1 stands for a journal line without this character's gold, and can match neither 30
        // nor 100.
        return engine::read_int(
            engine::read_dict(engine::read_dict(engine::read_dict(t, std::to_string(j.personagem)), "corpo"), "inventario"),
            "gold", -1);
    };
    const std::vector<Variant> mudancas = mundo_de_teste::linhas_do_diario(c.loja->pasta(), Persistencia::PERSONAGENS);
    // The search accepts either side on purpose. If Ana's 30 were written alone, that line would
    // be found first and the check on Bia's gold would fail; asking for both here would skip past
    // it.
    const auto troca = std::find_if(mudancas.begin(), mudancas.end(), [&](const Variant& l) {
        return ouro_em(l, ana.jogador) == 30 || ouro_em(l, bia.jogador) == 100;
    });
    ASSERT_NE(troca, mudancas.end());
    EXPECT_EQ(ouro_em(*troca, ana.jogador), 30);
    EXPECT_EQ(ouro_em(*troca, bia.jogador), 100);

    std::vector<Variant> linhas = c.diario_de();
    linhas.erase(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(linhas_antes));
    ASSERT_EQ(linhas.size(), 7u);  // two gold rows, four item rows, the trade row
    // The size check above also makes `linhas[0]` valid to read.
    for (const Variant& l : linhas) {
        EXPECT_EQ(engine::read_text(l, "transaction_id"), engine::read_text(linhas[0], "transaction_id"));
    }
    EXPECT_EQ(c.diario_de("trade").size(), 1u);
}

}  // namespace
