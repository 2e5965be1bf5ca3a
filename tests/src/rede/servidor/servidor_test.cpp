/*
 * Checks the server core's account, social, saving and hook behaviour inside one process, with the
 * client and the server stepped by the same loop. The fixture's step advances the clock, runs the
 * tree, polls the client and sorts what arrives into vectors that the tests read. Fixture tests
 * host and connect first, often create characters straight in the store, then send requests and
 * compare the reply with the session, the body and the stored record. Requests spend a budget, so
 * tests about other things pause between them. The tests without the fixture build their own trees
 * to see what a core leaves on disk and in process-wide hooks.
 */
#include "src/rede/servidor/servidor.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/net/net_host.hpp"
#include "engine/os/files.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/combat/pvp_combat.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/eventos_do_mundo.hpp"
#include "src/core/papel.hpp"
#include "src/entities/monster/kill_rewards.hpp"
#include "src/entities/player/corpo_do_jogador.hpp"
#include "src/rede/persistencia/persistencia.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/rede/corpo_falso.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"

using engine::NetEvent;
using engine::Variant;
using mundo_de_teste::ArquivosComFalhas;

namespace {

// One step of the clock, close to a frame at 60 per second.
constexpr int64_t PASSO_MS = 16;
constexpr const char* CENA = CorpoFalso::CENA;

// The dedicated server's core over the real transport on 127.0.0.1 and a
// store over a temporary folder, with one scripted client; everything is
// stepped on the store's manual clock.
class ServidorTest : public ::testing::Test {
public:
    ServidorTest() {
        m.os.game_data = m.raiz / "jogo";
        engine::files::make_dirs(m.os.game_data);
        m.dados.fs.add_base(QUORIM_SOURCE_DIR);  // the localisation catalogues
        m.dados.fs.add_base(m.os.game_data);     // the shipped certificate
        tree.set_os(m.os);
        tree.set_game_fs(m.dados.fs);
        UiLocale::set_game_fs(&m.dados.fs);
        tree.scene_registry().register_scene(CENA, [] { return std::make_unique<CorpoFalso>(); });
        // The tree takes ownership; the plain pointer is kept so that tests can read and change
        // the store without going through a request.
        loja = tree.add_singleton(std::move(m.loja));
        rede = tree.add_singleton(std::make_unique<Rede>());
        rede->endereco_de_escuta = "127.0.0.1";
        servidor = tree.add_singleton(std::make_unique<Servidor>());
        mundo = tree.get_root()->add_child(std::make_unique<engine::Node>("Mundo"));
        // Must come before `subir`, which builds the client's connection options from what is
        // generated here.
        EXPECT_TRUE(Segredo::gerar(m.os));
        // The audit is static state shared by the whole process, so whatever an earlier test left
        // is dropped before it is bound to this test's `m.os`.
        ControlAudit::_reiniciar();
        ControlAudit::ligar(&m.os);
        // Account 1 is the one the client normally uses; account 2 is there to own things that
        // account 1 must not touch.
        m.escrever("contas.json", R"({"1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com",
                                     "email": "ana@ex.com"},
                                     "2": {"id": 2, "provider": "google", "google_sub": "b", "nome": "bia@ex.com",
                                     "email": "bia@ex.com"}})");
    }
    // Runs before the members are destroyed, so the static pointers into `m` are cleared while `m`
    // still exists. The role is also process-wide and goes back to SOZINHO for the next test.
    ~ServidorTest() override {
        rede->desligar();
        ControlAudit::ligar(nullptr);
        ControlAudit::_reiniciar();
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
        Papel::definir(Papel::Qual::SOZINHO);
    }

    // Serves as the dedicated server does and connects one client, whose
    // session is signed in to `conta` (-1: not signed in).
    void subir(int64_t conta = 1, bool dedicado = true) {
        // Serving comes before hosting, so the core's handlers are in place before any peer can
        // connect.
        servidor->servir(mundo, CENA, dedicado);
        ASSERT_TRUE(rede->hospedar(0));
        std::string erro;
        engine::NetHostConfig cfg;
        cfg.protocol_version = Rede::VERSAO_DA_REDE;
        cliente = engine::NetHost::join(Segredo::opcoes_do_cliente(m.os, m.dados.fs),
                                        *engine::NetAddress::resolve("127.0.0.1", rede->porta_local()), Rede::tabela(),
                                        cfg, erro);
        ASSERT_TRUE(cliente) << erro;
        // Both ends have to agree: the client may see itself connected before the server has
        // opened the session that the next lines write to. The server is peer 1, and this first
        // client is expected as peer 2.
        ASSERT_TRUE(rodar([&] { return cliente->is_connected() && servidor->sessao(2); }));
        peer = 2;
        // Writing the account straight into the session skips the Google sign-in, which these
        // tests do not go through.
        if (conta >= 0) {
            (*servidor->sessao(peer))["conta"] = conta;
        }
    }

    // Steps until `pronto` holds and returns false after 3000 steps, which is 48 seconds of manual
    // clock at 16 ms each. The condition is checked after a step, so at least one step runs even
    // if it already held.
    template <class Cond>
    bool rodar(Cond pronto) {
        for (int i = 0; i < 3000; ++i) {
            passo();
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    // The order matters: the clock moves first so that the tree and the client see the same time,
    // and the client is polled after the server's frame so that it can pick up what that frame
    // sent. Without a client only the server side advances.
    void passo(int64_t ms = PASSO_MS) {
        m.os.manual_clock.advance_ms(ms);
        tree.step(static_cast<double>(ms) / 1000.0);
        if (cliente) {
            cliente->poll(m.os.manual_clock.monotonic_ms());
            for (NetEvent& e : cliente->take_events()) {
                // Sorts calls by name into one vector for each kind of answer. Other events are
                // taken from the queue and dropped.
                if (e.kind == NetEvent::Kind::CALL && e.call.decl.name == "responder_conta") {
                    respostas.push_back(e.call.args[0]);
                } else if (e.kind == NetEvent::Kind::CALL && e.call.decl.name == "responder_social") {
                    sociais.push_back(e.call.args[0]);
                } else if (e.kind == NetEvent::Kind::CALL && e.call.decl.name == "voce_e") {
                    voce_e.push_back(e.call.args[0]);
                }
            }
        }
    }

    // Sends account requests in one burst and waits for `esperadas` answers.
    std::vector<Variant> conta(const std::vector<Variant>& pedidos, std::size_t esperadas) {
        // Answers pile up over the whole test, so only those after this mark belong to the
        // requests sent here.
        const std::size_t antes = respostas.size();
        for (const Variant& p : pedidos) {
            EXPECT_TRUE(cliente->call(1, "pedir_conta", Variant::array({p})));
        }
        EXPECT_TRUE(rodar([&] { return respostas.size() >= antes + esperadas; }));
        // Anything more would come within a few frames.
        for (int i = 0; i < 20; ++i) {
            passo();
        }
        // Returns everything that arrived, even beyond `esperadas`, so that a caller can notice an
        // unexpected extra answer.
        return {respostas.begin() + static_cast<std::ptrdiff_t>(antes), respostas.end()};
    }
    // Sends one request and returns its only answer. With none or several it returns the count
    // instead, such as {"respostas": 2}, so a failed comparison shows what went wrong.
    Variant um(const Variant& pedido) {
        std::vector<Variant> r = conta({pedido}, 1);
        return r.size() == 1 ? r[0] : Variant{{"respostas", r.size()}};
    }
    // Waits out the request budget between requests that are not about it.
    void encher() {
        // 60 steps of 16 ms are 0.96 seconds. At one request back each tenth of a second that
        // restores more than nine, enough to fill an empty budget of eight.
        for (int i = 0; i < 60; ++i) {
            passo();
        }
    }
    // Null while the peer has no body in the world, so tests assert on it before using it after a
    // login. The pointer must be fetched again after a logout, because the next login makes
    // another body.
    CorpoFalso* corpo() { return dynamic_cast<CorpoFalso*>(rede->corpo_de(peer)); }
    std::filesystem::path portal() const { return m.os.user_data / Servidor::PORTAL; }

    // Declared before `tree` so that it is destroyed after it: the tree was handed `m.os` and
    // `m.dados.fs` and must not outlive them.
    mundo_de_teste::Mundo m;
    engine::SceneTree tree;
    // This pointer and the three after it are owned by the tree and filled in by the constructor.
    Persistencia* loja = nullptr;
    Rede* rede = nullptr;
    Servidor* servidor = nullptr;
    engine::Node* mundo = nullptr;
    // Null until `subir` connects it; declared after the tree, so it is closed first.
    std::unique_ptr<engine::NetHost> cliente;
    // Zero until `subir` has a session for the client.
    int peer = 0;
    // This vector and the two below keep answers in order of arrival and are not emptied between
    // requests, so tests compare sizes or clear them.
    std::vector<Variant> respostas;
    std::vector<Variant> sociais;
    std::vector<Variant> voce_e;
};

// Takes the fields by value and adds the request's kind, so a caller can reuse its own dictionary.
Variant pedido(const char* o_que, Variant campos = Variant::object()) {
    campos["o_que"] = o_que;
    return campos;
}

std::string onde(const Variant& r) { return engine::read_text(r, "o_que") + "@" + engine::read_text(r, "onde"); }

TEST_F(ServidorTest, the_ninth_request_of_a_burst_is_refused_and_a_tenth_of_a_second_brings_one_back) {
    subir();
    // All nine are sent before the next step, so they share one budget. The first eight are
    // refused for using a password, yet each still spends its place; the ninth is stopped earlier,
    // by the budget itself.
    const std::vector<Variant> r = conta(std::vector<Variant>(9, pedido("entrar", {{"nome", "a"}, {"senha", "b"}})), 9);
    ASSERT_EQ(r.size(), 9u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(engine::read_text(r[i], "porque"), UiLocale::source("TEXT_USE_YOUR_GOOGLE_ACCOUNT_TO_SIGN_IN")) << i;
    }
    EXPECT_EQ(onde(r[8]), "erro@conta");
    EXPECT_EQ(engine::read_text(r[8], "porque"), UiLocale::source("TEXT_TOO_MANY_REQUESTS_TRY_AGAIN_SHORTLY"));

    // The budget is a real number refilled by the frame time and capped.
    servidor->_ao_entrar(7);
    // Peer 7 exists only through the direct call above and has no connection, so no traffic
    // touches its budget and the counts are exact.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(servidor->_pegar_ficha(7));
    }
    EXPECT_FALSE(servidor->_pegar_ficha(7));
    EXPECT_FALSE(servidor->_pegar_ficha(99)) << "a peer without a budget has none";
    // Half a tenth of a second gives back half a request, which is not enough to take one; the
    // second half step completes it.
    tree.step(0.05);
    EXPECT_FALSE(servidor->_pegar_ficha(7));
    tree.step(0.05);
    EXPECT_TRUE(servidor->_pegar_ficha(7));
    // At that rate 100 seconds would give back about a thousand, so this shows that the refill
    // stops at RAJADA.
    tree.step(100.0);
    EXPECT_DOUBLE_EQ(servidor->fichas(7), Servidor::RAJADA);
    // Password attempts have a budget of their own, smaller than the general one: two pass and the
    // third is refused.
    EXPECT_TRUE(servidor->_pegar_ficha_de_senha(7));
    EXPECT_TRUE(servidor->_pegar_ficha_de_senha(7));
    EXPECT_FALSE(servidor->_pegar_ficha_de_senha(7));
}

TEST_F(ServidorTest, social_requests_spend_the_same_budget_and_an_empty_one_answers_erro) {
    subir();
    // Of 20 requests in one burst, 8 fit the budget and 12 are refused, which is the count
    // expected below.
    for (int i = 0; i < 20; ++i) {
        cliente->call(1, "pedir_social", Variant::array({pedido("pvp_mode", {{"mode", 1}})}));
    }
    ASSERT_TRUE(rodar([&] { return sociais.size() >= 12; }));
    // Signed in but with no character in the world: 8 served silently.
    ASSERT_EQ(sociais.size(), 12u);
    for (const Variant& s : sociais) {
        EXPECT_EQ(engine::read_text(s, "o_que"), "erro");
        EXPECT_EQ(engine::read_text(s, "porque"), UiLocale::source("TEXT_TOO_MANY_REQUESTS_PLEASE_WAIT"));
    }
}

TEST_F(ServidorTest, account_refusals_come_in_their_order) {
    // The session starts without an account, so the first group of cases reaches the refusals that
    // come before any check of ownership.
    subir(-1);
    // `chave` is the catalogue key whose source text the answer must carry as its reason; `nome`
    // only labels a failure.
    struct Caso {
        const char* nome;
        Variant pedido;
        const char* esperado;  // o_que@onde
        const char* chave;
    };
    const Caso ANTES[] = {
        {"password sign-in", pedido("entrar", {{"nome", "ana"}, {"senha", "12345678"}}), "erro@conta",
         "TEXT_USE_YOUR_GOOGLE_ACCOUNT_TO_SIGN_IN"},
        {"password account", pedido("criar_conta"), "erro@conta", "TEXT_USE_YOUR_GOOGLE_ACCOUNT_TO_SIGN_IN"},
        {"create before signing in", pedido("criar_personagem", {{"nome", "Ana"}}), "erro@criar_personagem",
         "TEXT_SIGN_IN_TO_YOUR_ACCOUNT_FIRST"},
        {"delete before signing in", pedido("excluir_personagem", {{"id", 1}}), "erro@excluir_personagem",
         "TEXT_SIGN_IN_TO_YOUR_ACCOUNT_FIRST"},
        {"choose before signing in", pedido("escolher", {{"id", 1}}), "erro@escolher",
         "TEXT_SIGN_IN_TO_YOUR_ACCOUNT_FIRST"},
    };
    // Each case waits for the budget to refill, otherwise a later one could be refused for haste
    // and not for the reason under test.
    for (const Caso& c : ANTES) {
        SCOPED_TRACE(c.nome);
        const Variant r = um(c.pedido);
        EXPECT_EQ(onde(r), c.esperado);
        EXPECT_EQ(engine::read_text(r, "porque"), UiLocale::source(c.chave));
        encher();
    }
    // With zero answers expected the wait ends after one step; the extra frames inside `conta` are
    // what would reveal a late answer.
    EXPECT_TRUE(conta({pedido("deslogar"), pedido("nada_disso")}, 0).empty()) << "no answer for these";
    encher();
    EXPECT_EQ(engine::read_text(um(pedido("google_desafio")), "o_que"), "google_desafio")
        << "the Google sign-in answers its own requests";
    encher();

    (*servidor->sessao(peer))["conta"] = 1;
    // Created straight in the store and first, so account 2 owns id 1. Ana then receives id 2, and
    // id 1 serves below as a character that exists but belongs to someone else.
    ASSERT_EQ(loja->criar_personagem(2, "Bia", "knight"), 1);  // another account's
    Variant r = um(pedido("criar_personagem", {{"nome", "Ana"}}));
    ASSERT_EQ(engine::read_text(r, "o_que"), "personagem_criado");
    EXPECT_EQ(engine::read_int(r, "id"), 2);
    EXPECT_TRUE(engine::read_bool(r, "pode_criar_personagem"));
    EXPECT_EQ(engine::read_array(r, "personagens"), loja->personagens_de(1));
    EXPECT_EQ(engine::read_text(engine::read_array(r, "personagens")[0], "classe"), "knight");
    encher();

    // A taken name and a malformed one share the same text, while a missing id is treated like a
    // character of another account.
    const Caso DEPOIS[] = {
        {"a taken name", pedido("criar_personagem", {{"nome", "bia"}}), "erro@criar_personagem",
         "TEXT_NAME_ALREADY_TAKEN_OR_INVALID"},
        {"a bad name", pedido("criar_personagem", {{"nome", "1x"}}), "erro@criar_personagem",
         "TEXT_NAME_ALREADY_TAKEN_OR_INVALID"},
        {"someone else's to delete", pedido("excluir_personagem", {{"id", 1}}), "erro@excluir_personagem",
         "TEXT_THIS_CHARACTER_DOES_NOT_BELONG_TO_YOU"},
        {"a missing one to delete", pedido("excluir_personagem"), "erro@excluir_personagem",
         "TEXT_THIS_CHARACTER_DOES_NOT_BELONG_TO_YOU"},
        {"someone else's to choose", pedido("escolher", {{"id", 1}}), "erro@escolher",
         "TEXT_THIS_CHARACTER_DOES_NOT_BELONG_TO_YOU"},
    };
    for (const Caso& c : DEPOIS) {
        SCOPED_TRACE(c.nome);
        r = um(c.pedido);
        EXPECT_EQ(onde(r), c.esperado);
        EXPECT_EQ(engine::read_text(r, "porque"), UiLocale::source(c.chave));
        // A refused creation still tells the client whether the account has room. The default of
        // false makes a missing field fail the check.
        if (std::string(c.esperado) == "erro@criar_personagem") {
            EXPECT_TRUE(engine::read_bool(r, "pode_criar_personagem", false));
        }
        // A refused deletion also carries a code the client can test. Here it equals the text key;
        // the online and guild refusals use codes of their own.
        if (std::string(c.esperado) == "erro@excluir_personagem") {
            EXPECT_EQ(engine::read_text(r, "erro_codigo"), c.chave);
        }
        encher();
    }

    // Ana and Cris make two characters, and Duda below is the third and last allowed, so that
    // answer already says no more can be created.
    ASSERT_EQ(engine::read_text(um(pedido("criar_personagem", {{"nome", "Cris"}})), "o_que"), "personagem_criado");
    encher();
    r = um(pedido("criar_personagem", {{"nome", "Duda"}}));
    EXPECT_EQ(engine::read_text(r, "o_que"), "personagem_criado");
    // The default is true here so that a missing field fails instead of passing as a no.
    EXPECT_FALSE(engine::read_bool(r, "pode_criar_personagem", true));
    encher();
    r = um(pedido("criar_personagem", {{"nome", "Eva"}}));
    // The limit is reported under its own `onde`, which sets it apart from a refused name.
    EXPECT_EQ(onde(r), "erro@limite_personagens");
    EXPECT_EQ(engine::read_text(r, "porque"), UiLocale::source("TEXT_CHARACTER_LIMIT_REACHED"));
    EXPECT_FALSE(engine::read_bool(r, "pode_criar_personagem", true));
}

TEST_F(ServidorTest, choosing_enters_the_world_and_logging_out_leaves_it) {
    subir();
    // Creating the character in the store leaves the choice as the only request being tested.
    const int64_t ana = loja->criar_personagem(1, "Ana", "mage");
    Variant r = um(pedido("escolher", {{"id", ana}}));
    EXPECT_EQ(r, Variant({{"o_que", "no_mundo"}, {"nome", "Ana"}}));
    ASSERT_NE(corpo(), nullptr);
    // The node's name ends in the peer's number, 2 for this client.
    EXPECT_EQ(corpo()->get_name(), "Jogador2");
    EXPECT_EQ(corpo()->get_parent(), mundo);
    EXPECT_TRUE(corpo()->no_servidor);
    EXPECT_EQ(corpo()->classe(), "mage");
    EXPECT_EQ(corpo()->nome(), "Ana");
    EXPECT_EQ(corpo()->kits, 1) << "an empty saved body gets the starter kit";
    EXPECT_EQ(corpo()->casa(), engine::Vector2i(5, 5)) << "cell (0, 0) means never placed";
    // The client's own identity comes as a separate call from the account answer, so it may arrive
    // in a later step.
    ASSERT_TRUE(rodar([&] { return !voce_e.empty(); }));
    EXPECT_EQ(voce_e[0], servidor->identidades.nome_de(corpo()));
    // These lookups go from character to peer, from network name to character and from character
    // to body. They have to agree, since each starts from a different key.
    EXPECT_EQ(servidor->_peer_de(ana), peer);
    EXPECT_EQ(servidor->_personagem_do_corpo(servidor->identidades.nome_de(corpo())), ana);
    EXPECT_EQ(servidor->_corpo_de_personagem(ana), corpo());
    EXPECT_EQ(servidor->_nome_do_personagem(peer), "Ana");
    EXPECT_EQ(servidor->_nome_de(999), "?");
    ASSERT_NE(ControlAudit::session(peer), nullptr) << "the journal follows the character";
    encher();

    // Choosing again while already in the world is refused, even for the same character.
    EXPECT_EQ(onde(um(pedido("escolher", {{"id", ana}}))), "erro@escolher");
    encher();
    r = um(pedido("excluir_personagem", {{"id", ana}}));
    EXPECT_EQ(onde(r), "erro@excluir_online");
    EXPECT_EQ(engine::read_text(r, "erro_codigo"), "CHARACTER_DELETE_ONLINE");
    encher();

    // A second connection of the same account cannot take the character.
    servidor->_ao_entrar(9);
    (*servidor->sessao(9))["conta"] = 1;
    // Peer 9 has no connection to answer on, so the request is handed over directly and the
    // outcome is read from its session: -1 means no character.
    servidor->_atender_conta(9, pedido("escolher", {{"id", ana}}));
    EXPECT_EQ(engine::read_int(*servidor->sessao(9), "personagem"), -1);
    servidor->_ao_sair(9);

    // The new cell exists only in the body until logging out saves it, so finding x as 12 in the
    // store below proves the save.
    corpo()->mover({12, 7});
    r = um(pedido("deslogar"));
    EXPECT_EQ(engine::read_text(r, "o_que"), "deslogou");
    EXPECT_EQ(engine::read_array(r, "personagens"), loja->personagens_de(1));
    EXPECT_EQ(engine::read_int(loja->carregar_personagem(ana), "x"), 12);
    EXPECT_EQ(rede->corpo_de(peer), nullptr);
    // Logging out drops the character but not the account, so the client can choose again without
    // signing in.
    EXPECT_EQ(engine::read_int(*servidor->sessao(peer), "personagem"), -1);
    EXPECT_EQ(engine::read_int(*servidor->sessao(peer), "conta"), 1) << "still signed in";
    EXPECT_EQ(ControlAudit::session(peer), nullptr);
    encher();

    // The stored cell brings it back there, and its kit is not given twice.
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    EXPECT_EQ(corpo()->casa(), engine::Vector2i(12, 7));
    // This is a newly made body, so its count starts over; zero means that this second entry gave
    // nothing.
    EXPECT_EQ(corpo()->kits, 0);
    encher();
    ASSERT_EQ(engine::read_text(um(pedido("deslogar")), "o_que"), "deslogou");
    encher();
    // The same request was refused while Ana was in the world; it passes now that she has left it.
    r = um(pedido("excluir_personagem", {{"id", ana}}));
    EXPECT_EQ(engine::read_text(r, "o_que"), "personagem_excluido");
    EXPECT_TRUE(engine::read_array(r, "personagens").empty());
    EXPECT_TRUE(engine::read_bool(r, "pode_criar_personagem"));
}

TEST_F(ServidorTest, a_guild_member_wears_its_tag_and_cannot_be_deleted) {
    // The guild names character 1 as its leader before that character exists, so the test asserts
    // below that Ana really receives id 1.
    m.escrever("guilds.json", R"({"1": {"id": 1, "name": "Lobos", "tag": "LOB", "leader": 1, "gold": 0,
        "created_at": 1700000000, "members": {"1": {"character_id": 1, "role": "leader", "joined_at": 1700000000}},
        "invitations": {}, "donations": []}})");
    subir();
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_EQ(ana, 1);
    // Ana is not in the world yet, so the refusal can come only from her guild membership and not
    // from being online.
    const Variant r = um(pedido("excluir_personagem", {{"id", ana}}));
    EXPECT_EQ(onde(r), "erro@excluir_guild");
    EXPECT_EQ(engine::read_text(r, "erro_codigo"), "CHARACTER_DELETE_GUILD");
    EXPECT_FALSE(loja->carregar_personagem(ana).empty());
    encher();
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    EXPECT_EQ(corpo()->guild_tag, "LOB");
    const auto guild_de = [](const Variant& s) { return engine::read_dict(s, "guild"); };
    // No social request has been sent at this point; the state is pushed as part of entering.
    ASSERT_TRUE(rodar([&] { return !sociais.empty(); })) << "entering the world brings the guild's state";
    EXPECT_EQ(engine::read_text(sociais.back(), "o_que"), "guild_state");
    EXPECT_EQ(engine::read_text(guild_de(sociais.back()), "tag"), "LOB");

    // Guild requests reach the rules as the session's character.
    sociais.clear();
    // The vector was just emptied, so positions 0 and 1 are the result of this request and the
    // state that follows it, in that order.
    cliente->call(1, "pedir_social", Variant::array({pedido("guild_disband", {{"confirmed", true}})}));
    ASSERT_TRUE(rodar([&] { return sociais.size() >= 2; }));
    EXPECT_EQ(sociais[0], Variant({{"o_que", "guild_result"}, {"ok", true}}));
    EXPECT_EQ(engine::read_text(sociais[1], "o_que"), "guild_state");
    EXPECT_EQ(guild_de(sociais[1]), Variant::object());
    // The tag on the live body is cleared as well, without the player having to enter again.
    EXPECT_EQ(corpo()->guild_tag, "");
}

TEST_F(ServidorTest, a_character_that_cannot_take_a_body_is_refused_and_its_session_rolled_back) {
    subir();
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    // The record exists and belongs to the account, so the refusal has to come from loading the
    // body and not from the ownership check.
    ASSERT_TRUE(loja->salvar_personagem(ana, Variant{{"ilegivel", true}}, "", {3, 3}, 1, 0));
    engine::testing::LogCapture log;
    Variant r = um(pedido("escolher", {{"id", ana}}));
    EXPECT_EQ(onde(r), "erro@escolher");
    EXPECT_EQ(engine::read_text(r, "porque"), UiLocale::source("TEXT_UNABLE_TO_LOAD_THIS_CHARACTER"));
    // The session, the transport and the journal must all forget the attempt; a leftover character
    // id would make a later logout try to save a body that is not there.
    EXPECT_EQ(engine::read_int(*servidor->sessao(peer), "personagem"), -1);
    EXPECT_EQ(rede->corpo_de(peer), nullptr);
    EXPECT_EQ(ControlAudit::session(peer), nullptr);
    // Gives a deferred free some frames to take effect before the children are counted.
    for (int i = 0; i < 3; ++i) {
        passo();
    }
    EXPECT_EQ(mundo->get_child_count(), 0) << "the half-made body is freed";
    encher();
    EXPECT_EQ(engine::read_text(um(pedido("deslogar")), "o_que"), "deslogou") << "nothing left to save";

    // Without a world to put bodies in, the same.
    encher();
    // Serving again with a null world replaces the first setup. The record is made loadable on the
    // next line, so the missing world is the only cause left.
    servidor->servir(nullptr, CENA, true);
    ASSERT_TRUE(loja->salvar_personagem(ana, Variant::object(), "", {3, 3}, 1, 0));
    EXPECT_EQ(onde(um(pedido("escolher", {{"id", ana}}))), "erro@escolher");
    EXPECT_EQ(engine::read_int(*servidor->sessao(peer), "personagem"), -1);
    EXPECT_TRUE(log.said({Servidor::NAO_LIGADO}));
}

TEST_F(ServidorTest, a_failed_logout_save_keeps_the_character_in_the_world) {
    subir();
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    encher();
    // No count is given, so the writes of this file go on failing, unlike the single failure used
    // in the disconnect test.
    m.arquivos->falhar(ArquivosComFalhas::Passo::TROCAR, "personagens.json");
    const Variant r = um(pedido("deslogar"));
    EXPECT_EQ(onde(r), "erro@deslogar");
    EXPECT_EQ(engine::read_text(r, "porque"), UiLocale::source("LOGOUT_SAVE_FAILED"));
    // The body, the session and the journal stay as they were, so the unsaved progress is still
    // held in memory and the player remains in the world.
    EXPECT_NE(corpo(), nullptr);
    EXPECT_EQ(engine::read_int(*servidor->sessao(peer), "personagem"), ana);
    EXPECT_NE(ControlAudit::session(peer), nullptr);
}

TEST_F(ServidorTest, a_failed_save_at_disconnect_is_retried_once_and_named_when_lost) {
    subir();
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    corpo()->mover({20, 21});
    {
        engine::testing::LogCapture log;
        // The last argument limits the failure to one write, so the first save fails and the retry
        // goes through.
        m.arquivos->falhar(ArquivosComFalhas::Passo::TROCAR, "personagens.json", 1);
        // Called directly, as if the peer had left. The client itself stays connected, which lets
        // the same peer number be used again below.
        servidor->_ao_sair(peer);
        EXPECT_EQ(engine::read_int(loja->carregar_personagem(ana), "x"), 20) << "the retry saved it";
        // The failure is logged with the character and the peer even though the retry succeeded.
        EXPECT_TRUE(log.said({"Ana (personagem 1, peer 2)"}));
        EXPECT_EQ(servidor->sessao(peer), nullptr);
    }
    // A second body, whose saves keep failing.
    servidor->_ao_entrar(peer);
    (*servidor->sessao(peer))["conta"] = 1;
    // The session was just opened by hand, so the choice is handed to the core directly as well.
    servidor->_atender_conta(peer, pedido("escolher", {{"id", ana}}));
    ASSERT_NE(corpo(), nullptr);
    corpo()->mover({30, 31});
    engine::testing::LogCapture log;
    m.arquivos->falhar(ArquivosComFalhas::Passo::TROCAR, "personagens.json");
    servidor->_ao_sair(peer);
    // Both attempts failed, so the store still holds 20 from the first part and the move to 30 is
    // lost.
    EXPECT_EQ(engine::read_int(loja->carregar_personagem(ana), "x"), 20);
    EXPECT_TRUE(log.said({"nao foi salvo na saida"}));
    EXPECT_TRUE(log.said({"Ana (personagem 1, peer 2)"}));
}

TEST_F(ServidorTest, periodic_saves_fall_every_thirty_seconds_from_the_connection) {
    subir();
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    // Reads the stored record and not the body, so the value changes only when a save has
    // happened.
    const auto x = [&] { return engine::read_int(loja->carregar_personagem(ana), "x"); };
    corpo()->mover({40, 2});
    // The connection and the first requests took well under a second of the clock.
    int64_t passou_ms = 0;
    // Steps until the first periodic save shows up, with a second of margin over the thirty.
    // Stopping right there lines the test up with the start of the next period.
    while (x() != 40 && passou_ms < 31000) {
        passo(100);
        passou_ms += 100;
    }
    EXPECT_EQ(x(), 40);
    corpo()->mover({41, 2});
    // 295 steps of 100 ms are 29.5 seconds since the last save, just short of the next one. The
    // ten steps further down bring it to 30.5 and past it.
    for (int i = 0; i < 295; ++i) {
        passo(100);
    }
    EXPECT_EQ(x(), 40) << "not before thirty seconds";
    for (int i = 0; i < 10; ++i) {
        passo(100);
    }
    EXPECT_EQ(x(), 41);
}

TEST_F(ServidorTest, death_respawns_at_once_and_saves) {
    subir();
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    // Stored as dead but with belongings, which separates the two decisions made on entry: it
    // respawns, and it gets no starter kit.
    ASSERT_TRUE(loja->salvar_personagem(ana, Variant{{"stats", {{"vivo", false}}}, {"tem_coisas", true}}, "",
                                        {9, 9}, 2, 5));
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    EXPECT_EQ(corpo()->renascimentos, 1) << "saved dead, it respawns as it enters";
    EXPECT_EQ(corpo()->kits, 0) << "a body with belongings gets no kit";
    EXPECT_TRUE(corpo()->kit_inicial_recebido());
    corpo()->mover({8, 8});
    // Nothing is stepped between the death and the checks, so the respawn and the save must both
    // happen inside this call.
    corpo()->morrer();
    EXPECT_EQ(corpo()->renascimentos, 2);
    EXPECT_EQ(corpo()->casa(), engine::Vector2i(1, 1));
    // The stored x is 1, the respawn cell, and not 8, where the body died: the save comes after
    // the respawn.
    EXPECT_EQ(engine::read_int(loja->carregar_personagem(ana), "x"), 1);
}

TEST_F(ServidorTest, the_portal_file_lists_who_is_online_and_only_the_dedicated_server_writes_it) {
    subir();
    passo();
    ASSERT_TRUE(engine::files::exists(portal())) << "the first tick writes it";
    EXPECT_EQ(engine::read_dict(Variant::parse(*engine::files::read(portal())), "online"), Variant::object());
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    // Set on the body only, so the portal file can learn of them only by being written again.
    corpo()->level_ = 3;
    corpo()->xp_ = 42;
    // 5.5 seconds of clock, enough for a periodic write to pick up the new level and experience.
    for (int i = 0; i < 55; ++i) {
        passo(100);
    }
    const Variant estado = Variant::parse(*engine::files::read(portal()));
    // The key is the character's id as text, because dictionary keys are strings.
    EXPECT_EQ(engine::read_dict(estado, "online"),
              Variant({{std::to_string(ana), {{"level", 3}, {"xp", 42}, {"pericias", {{"espada", 3}}}}}}));
    ASSERT_TRUE(estado["updated_at"].is_number_float());
    // The file may be as old as one writing interval, so that interval is the tolerance.
    EXPECT_NEAR(estado["updated_at"].get<double>(), m.os.manual_clock.unix_time(), Servidor::PORTAL_A_CADA);
    // A write must leave no temporary file beside the real one, where it could be mistaken for the
    // current state.
    EXPECT_FALSE(engine::files::exists(portal().string() + ".tmp"));
    encher();
    ASSERT_EQ(engine::read_text(um(pedido("deslogar")), "o_que"), "deslogou");
    EXPECT_EQ(engine::read_dict(Variant::parse(*engine::files::read(portal())), "online"), Variant::object())
        << "logging out writes it at once";
}

TEST(ServidorSolo, a_core_outside_the_dedicated_server_writes_no_file) {
    mundo_de_teste::Mundo m;
    engine::SceneTree tree;
    tree.set_os(m.os);
    tree.set_game_fs(m.dados.fs);
    tree.add_singleton(std::move(m.loja));
    // This tree has no Rede, so the core also has to serve and step without a transport.
    Servidor* servidor = tree.add_singleton(std::make_unique<Servidor>());
    // The third argument is left out, which makes this a core that is not dedicated.
    servidor->servir(tree.get_root(), CENA);
    // 100 steps of 0.1 are 10 seconds of frame time, longer than the 5.5 after which a dedicated
    // core's file is seen refreshed.
    for (int i = 0; i < 100; ++i) {
        tree.step(0.1);
    }
    EXPECT_FALSE(engine::files::exists(m.os.user_data / Servidor::PORTAL));
    EXPECT_FALSE(engine::files::exists(m.os.user_data / "mundo" / "personagens.json"));
}

// Pairs a hook's name with a test of whether it is set. The test is a function, so the same table
// can be checked while the core serves and again after it is freed.
struct Gancho {
    const char* nome;
    std::function<bool()> posto;
};

// The hooks every process shares, which only a dedicated core installs.
const Gancho GANCHOS_DO_PROCESSO[] = {
    {"persist_death", [] { return static_cast<bool>(PvpCombat::persist_death); }},
    {"announce_black_skull", [] { return static_cast<bool>(PvpCombat::announce_black_skull); }},
    {"creditar_ausente", [] { return static_cast<bool>(KillRewards::creditar_ausente); }},
    {"emissor", [] { return static_cast<bool>(EventosDoMundo::emissor); }},
};

// The hooks are process-wide: a core that is freed leaves none of its own
// behind, or the next request, kill, death or snapshot would call into freed
// memory.
TEST(ServidorSolo, freeing_the_core_clears_every_hook_it_installed) {
    mundo_de_teste::Mundo m;
    engine::SceneTree tree;
    tree.set_os(m.os);
    tree.set_game_fs(m.dados.fs);
    Persistencia* loja = tree.add_singleton(std::move(m.loja));
    Rede* rede = tree.add_singleton(std::make_unique<Rede>());
    Servidor* servidor = tree.add_singleton(std::make_unique<Servidor>());
    servidor->servir(tree.get_root(), CENA, true);

    // Starts from the process-wide hooks and adds those on this test's transport. The added checks
    // capture `rede`, which the tree keeps until the test ends, so they can still run once the
    // core is gone.
    std::vector<Gancho> GANCHOS(std::begin(GANCHOS_DO_PROCESSO), std::end(GANCHOS_DO_PROCESSO));
    GANCHOS.insert(GANCHOS.end(), {
        {"fonte_das_entidades", [rede] { return static_cast<bool>(rede->fonte_das_entidades); }},
        {"detalhes_de", [rede] { return static_cast<bool>(rede->detalhes_de); }},
        {"estado_proprio", [rede] { return static_cast<bool>(rede->estado_proprio); }},
        {"posses_de", [rede] { return static_cast<bool>(rede->posses_de); }},
        {"assinatura_das_posses", [rede] { return static_cast<bool>(rede->assinatura_das_posses); }},
        {"tratar_intencao", [rede] { return static_cast<bool>(rede->tratar_intencao); }},
        {"tratar_conta", [rede] { return static_cast<bool>(rede->tratar_conta); }},
        {"tratar_social", [rede] { return static_cast<bool>(rede->tratar_social); }},
        {"tratar_fala", [rede] { return static_cast<bool>(rede->tratar_fala); }},
    });
    for (const Gancho& g : GANCHOS) {
        EXPECT_TRUE(g.posto()) << g.nome << " is installed while the core serves";
    }

    // While it serves, an absent earner's share of a kill reaches the stored character.
    m.escrever("contas.json", R"({"1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com",
                                 "email": "ana@ex.com"}})");
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_GT(ana, 0);
    ASSERT_TRUE(KillRewards::creditar_ausente);
    // Ana has an account and a record but no body in the world, so the 40 points go straight to
    // the store. An unknown name returns false.
    EXPECT_TRUE(KillRewards::creditar_ausente(*tree.get_root(), "Ana", 40));
    EXPECT_EQ(loja->carregar_personagem(ana)["xp"], 40);
    EXPECT_FALSE(KillRewards::creditar_ausente(*tree.get_root(), "Ninguem", 40));

    // The free is only queued here and happens during the step. After that `servidor` must not be
    // used, so the next check asks through the transport instead.
    servidor->queue_free();
    tree.step(0.016);
    ASSERT_EQ(Servidor::de(*rede), nullptr);
    for (const Gancho& g : GANCHOS) {
        EXPECT_FALSE(g.posto()) << g.nome << " is left behind by a freed core";
    }
}

// A client or a solo game runs a core of its own, which may share the
// process with a dedicated server's: it serves its own transport, so the solo
// game's social road reaches it, but takes none of the process-wide hooks,
// and freeing it leaves the dedicated core's working.
TEST(ServidorSolo, a_core_outside_the_dedicated_server_leaves_the_process_wide_hooks_alone) {
    mundo_de_teste::Mundo m;
    engine::SceneTree tree;
    tree.set_os(m.os);
    tree.set_game_fs(m.dados.fs);
    Persistencia* loja = tree.add_singleton(std::move(m.loja));
    tree.add_singleton(std::make_unique<Rede>());
    tree.add_singleton(std::make_unique<Servidor>())->servir(tree.get_root(), CENA, true);

    // A second store in its own folder, so a write that goes to the wrong core can be told apart
    // on disk.
    mundo_de_teste::Mundo m2;
    engine::SceneTree jogo;
    jogo.set_os(m2.os);
    jogo.set_game_fs(m2.dados.fs);
    jogo.add_singleton(std::move(m2.loja));
    Rede* rede_do_jogo = jogo.add_singleton(std::make_unique<Rede>());
    Servidor* do_jogo = jogo.add_singleton(std::make_unique<Servidor>());
    do_jogo->servir(jogo.get_root(), CENA);
    // Serving and being dedicated are separate states: this core answers its own transport without
    // being the dedicated one.
    EXPECT_TRUE(do_jogo->servindo());
    EXPECT_FALSE(do_jogo->dedicado());
    EXPECT_TRUE(rede_do_jogo->tratar_social && rede_do_jogo->tratar_conta && rede_do_jogo->tratar_intencao);
    // Freed before the checks, since the risk is that its cleanup also clears hooks it never
    // installed.
    do_jogo->queue_free();
    jogo.step(0.016);

    for (const Gancho& g : GANCHOS_DO_PROCESSO) {
        EXPECT_TRUE(g.posto()) << g.nome << " was taken from the dedicated core";
    }
    m.escrever("contas.json", R"({"1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com",
                                 "email": "ana@ex.com"}})");
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_GT(ana, 0);
    // Called after the other core is gone, which shows that the hook is not merely set but still
    // leads to the first store.
    EXPECT_TRUE(KillRewards::creditar_ausente(*tree.get_root(), "Ana", 40)) << "the share reaches the server's store";
    EXPECT_EQ(loja->carregar_personagem(ana)["xp"], 40);
    EXPECT_FALSE(engine::files::exists(m2.os.user_data / "mundo" / "personagens.json"));
}

TEST_F(ServidorTest, outfit_and_pvp_mode_answer_with_the_request_number) {
    subir();
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    encher();
    struct Caso {
        const char* nome;
        Variant pedido;
        Variant resposta;  // null: none
    };
    const Variant azul{{"cor", "azul"}};
    // The rows depend on their order: the invalid outfit is answered with the one in use, which is
    // blue only because the row before it saved it. Modes 3 and -1 are outside the accepted range
    // and get no answer, and a request number sent as text comes back as 0.
    const Caso CASOS[] = {
        {"mode 3", pedido("pvp_mode", {{"mode", 3}, {"request", 1}}), nullptr},
        {"mode -1", pedido("pvp_mode", {{"mode", -1}}), nullptr},
        {"mode 2", pedido("pvp_mode", {{"mode", 2}, {"request", 5}}),
         {{"o_que", "pvp_mode_changed"}, {"mode", 2}, {"request", 5}}},
        {"a valid outfit, text request", pedido("outfit_save", {{"outfit", azul}, {"request", "x"}}),
         {{"o_que", "outfit_saved"}, {"ok", true}, {"outfit", azul}, {"request", 0}}},
        {"an invalid outfit", pedido("outfit_save", {{"outfit", {{"cor", ""}}}, {"request", 4}}),
         {{"o_que", "outfit_saved"}, {"ok", false}, {"outfit", azul}, {"request", 4}}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const std::size_t antes = sociais.size();
        cliente->call(1, "pedir_social", Variant::array({c.pedido}));
        if (c.resposta.is_null()) {
            // 40 steps of 16 ms give a wrong answer 640 ms to appear before silence is accepted.
            for (int i = 0; i < 40; ++i) {
                passo();
            }
            EXPECT_EQ(sociais.size(), antes);
        } else {
            ASSERT_TRUE(rodar([&] { return sociais.size() > antes; }));
            Variant r = sociais.back();
            // The translation data is removed so that the comparison covers just the fields listed
            // in the case.
            r.erase("i18n");
            EXPECT_EQ(r, c.resposta);
        }
    }
    // The refused modes left no trace: the body keeps the one accepted value.
    EXPECT_EQ(corpo()->pvp_mode, 2);

    // A new outfit that cannot be saved is taken back.
    m.arquivos->falhar(ArquivosComFalhas::Passo::TROCAR, "personagens.json");
    cliente->call(1, "pedir_social", Variant::array({pedido("outfit_save", {{"outfit", {{"cor", "verde"}}}})}));
    // Safe to read after the call, because answers are added to the vector only while stepping.
    const std::size_t antes = sociais.size();
    ASSERT_TRUE(rodar([&] { return sociais.size() > antes; }));
    EXPECT_FALSE(engine::read_bool(sociais.back(), "ok", true));
    // The reply and the body both return to blue, so the client does not go on showing an outfit
    // that was never stored.
    EXPECT_EQ(engine::read_dict(sociais.back(), "outfit"), azul);
    EXPECT_EQ(corpo()->outfit(), azul);
}

TEST_F(ServidorTest, a_stop_saves_everyone_in_the_world_and_its_exit_code_says_whether_all_were) {
    subir();
    const int64_t ana = loja->criar_personagem(1, "Ana", "knight");
    ASSERT_EQ(engine::read_text(um(pedido("escolher", {{"id", ana}})), "o_que"), "no_mundo");
    servidor->_ao_entrar(9);  // signed in, no character: nothing to save
    (*servidor->sessao(9))["conta"] = 2;
    corpo()->mover({14, 3});
    std::vector<std::string> linhas;  // info lines too: the stop says what it did
    // The sink holds a reference to the local vector, so it is removed right after the stop,
    // before the vector ends and before the capture below listens.
    engine::Log::set_sink([&](engine::LogLevel, std::string_view texto) { linhas.emplace_back(texto); });
    servidor->parar("SIGTERM");
    engine::Log::set_sink({});
    EXPECT_TRUE(tree.is_quitting());
    EXPECT_EQ(tree.get_exit_code(), 0);
    EXPECT_EQ(engine::read_int(loja->carregar_personagem(ana), "x"), 14);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_NE(linhas[0].find("SIGTERM"), std::string::npos) << linhas[0];
    // The count is 1 because peer 9 is signed in but has no character in the world.
    EXPECT_NE(linhas[1].find("1 personagem(ns) e o mundo salvos"), std::string::npos) << linhas[1];
    // A store that refuses every write: the stop names who was lost and fails.
    corpo()->mover({15, 3});
    m.arquivos->falhar(ArquivosComFalhas::Passo::TROCAR, "personagens.json");
    engine::testing::LogCapture log;
    // The tree has not been stepped since the first stop, so the body is still there to be saved
    // and this stop's exit code replaces the earlier 0.
    servidor->parar("SIGINT");
    EXPECT_EQ(tree.get_exit_code(), 1);
    // 14 is what the first stop stored; the move to 15 was refused, which is why the exit code
    // reports failure.
    EXPECT_EQ(engine::read_int(loja->carregar_personagem(ana), "x"), 14);
    EXPECT_TRUE(log.said({"Ana (personagem 1, peer 2)"}));
    EXPECT_TRUE(log.said({"sem salvar tudo"}));
}

}  // namespace
