/*
 * Plays a dedicated server against scripted clients over a real local connection. Each test
 * prepares a store on disk, forks a child that hosts on its own scene tree, then steps its clients
 * in the parent and asserts on what they hear. Three channels link the two processes: a pipe that
 * carries the port once, the network, and the files in the user data folder, where the portal file
 * and the journal are read back. Memory is copied at the fork, so whatever the child needs in the
 * test's Mundo has to be set before it. The child serves until killed, so each test must kill and
 * reap it.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/font_text_measure.hpp"
#include "engine/ui/gui.hpp"
#include "engine/os/files.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/admin/control_audit.hpp"
#include "src/core/papel.hpp"
#include "src/entities/components/name_plate.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/rede/servidor.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/corpo_com_mochila.hpp"
#include "tests/src/rede/corpo_falso.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"

using engine::Variant;

namespace {

// The dedicated server's core and transport in a child process, hosting on
// `porta` (0: any free port) over the test's store. It writes the bound port,
// or -1 when hosting failed and it exits with 1, then serves until killed.
// Every connecting peer is signed in to account 1: the test's stand-in for
// the Google sign-in, which only this test program contains.
[[noreturn]] void servir_no_filho(mundo_de_teste::Mundo& m, int porta, int cano, const char* cena) {
    engine::SceneTree tree;
    tree.set_os(m.os);
    tree.set_game_fs(m.dados.fs);
    UiLocale::set_game_fs(&m.dados.fs);
    // Both bodies are registered, so `cena` may name either one; the guild test asks for the one
    // with a backpack.
    tree.scene_registry().register_scene(CorpoFalso::CENA, [] { return std::make_unique<CorpoFalso>(); });
    tree.scene_registry().register_scene(CorpoComMochila::CENA, [] { return std::make_unique<CorpoComMochila>(); });
    // The move empties only the child's copy of `m`. The parent still holds its store, which is
    // why the first test can fork a second server from the same Mundo.
    tree.add_singleton(std::move(m.loja));
    Rede* rede = tree.add_singleton(std::make_unique<Rede>());
    rede->endereco_de_escuta = "127.0.0.1";
    Servidor* servidor = tree.add_singleton(std::make_unique<Servidor>());
    engine::Node* mundo = tree.get_root()->add_child(std::make_unique<engine::Node>("Mundo"));
    ControlAudit::ligar(&m.os);
    servidor->servir(mundo, cena, true);
    // Connected before hosting starts, so no peer can come in without being given the account. The
    // session is changed in place through the pointer, and a peer without one is skipped.
    rede->jogador_entrou.connect([servidor](int peer) {
        if (Variant* s = servidor->sessao(peer)) {
            (*s)["conta"] = 1;
        }
    });
    // The bound port is asked back because `porta` may be 0; a real port is never negative, so -1
    // can stand for failure.
    const int local = rede->hospedar(porta) ? rede->porta_local() : -1;
    // The write comes first in the condition, so a failed hosting still reports its -1 before the
    // exit. `_exit` ends the child without running the exit handlers or flushing the output
    // buffers it inherited from the test program.
    if (::write(cano, &local, sizeof local) != static_cast<ssize_t>(sizeof local) || local < 0) {
        ::_exit(1);
    }
    // Game time moves by PASSO_MS a pass, on the manual clock and in the tree alike, while the
    // real pause is about a millisecond. The loop has no way out, so the parent has to end it with
    // a signal.
    for (;;) {
        m.os.manual_clock.advance_ms(ClienteDeTeste::PASSO_MS);
        tree.step(static_cast<double>(ClienteDeTeste::PASSO_MS) / 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A forked server as the parent knows it. A positive pid with port -1 is a child that started but
// could not host; both at -1 mean that no child was made.
struct Filho {
    pid_t pid = -1;
    int porta = -1;
};

// Forks and then blocks until the child has reported its port, so a client may connect as soon as
// this returns a positive one. The caller owns the child and must reap it, also when the port is
// -1.
Filho subir_servidor(mundo_de_teste::Mundo& m, int porta = 0, const char* cena = CorpoFalso::CENA) {
    int cano[2];
    if (::pipe(cano) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(cano[0]);
        // Never returns, which keeps the child from running on into the parent's half and the rest
        // of the test.
        servir_no_filho(m, porta, cano[1], cena);
    }
    ::close(cano[1]);
    Filho f{pid, -1};
    // The parent has closed its own writing end by now, so a child that dies before reporting
    // gives end of file here instead of an endless wait. That short read and a reported -1 both
    // leave the port at -1.
    if (pid < 0 || ::read(cano[0], &f.porta, sizeof f.porta) != static_cast<ssize_t>(sizeof f.porta)) {
        f.porta = -1;
    }
    ::close(cano[0]);
    return f;
}

// Blocks until the child ends and reaps it, so it suits only a child that ends by itself or has
// been signalled. An exit code lies between 0 and 255, which leaves -1 free for a failed wait or a
// death by signal.
int esperar_o_fim(pid_t pid) {
    int estado = 0;
    if (::waitpid(pid, &estado, 0) != pid) {
        return -1;
    }
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

// Joins the kind and the place of an answer, so that one comparison such as
// "erro@criar_personagem" checks both.
std::string o_que(const Variant& r) { return engine::read_text(r, "o_que") + "@" + engine::read_text(r, "onde"); }

// The steps build on each other: the character created is the one chosen, it must be online for
// its deletion to be refused, and the logout must then take it off the portal file.
TEST(ServidorPontaAPonta, a_scripted_client_goes_through_the_account_road_of_a_real_server) {
    mundo_de_teste::Mundo m;
    m.os.game_data = m.raiz / "jogo";
    engine::files::make_dirs(m.os.game_data);
    // Both bases are added before the fork, so the child's copy of the file system has them too.
    m.dados.fs.add_base(QUORIM_SOURCE_DIR);
    m.dados.fs.add_base(m.os.game_data);
    ASSERT_TRUE(Segredo::gerar(m.os));  // the key for the server, the certificate for the client
    // The id has to be 1, the account the child writes into every session.
    m.escrever("contas.json", R"({"1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com",
                                 "email": "ana@ex.com"}})");

    const Filho servidor = subir_servidor(m);
    ASSERT_GT(servidor.pid, 0);
    ASSERT_GT(servidor.porta, 0);
    // Kills the server when the scope ends, also when a failed ASSERT leaves the test early. The
    // pid is checked to be positive first, because `kill` with -1 would signal every process it is
    // allowed to reach.
    struct Matar {
        pid_t pid;
        ~Matar() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } matar{servidor.pid};

    // A second server on the same port cannot host, and says so by its exit code.
    const Filho segundo = subir_servidor(m, servidor.porta);
    ASSERT_GT(segundo.pid, 0);
    EXPECT_EQ(segundo.porta, -1);
    // Waiting is possible here because a server that cannot host exits by itself; the wait also
    // reaps it.
    EXPECT_EQ(esperar_o_fim(segundo.pid), 1);

    ClienteDeTeste c(m.os.game_data, m.raiz / "cliente");
    ASSERT_TRUE(c.entrar(servidor.porta));

    // Nine requests in one burst: the ninth is over the budget.
    const std::size_t antes = c.contas.size();
    // The client is not stepped between the calls, so they go out as one burst.
    for (int i = 0; i < 9; ++i) {
        c.rede->entrar_na_conta("ana", "12345678");
    }
    ASSERT_TRUE(c.esperar_contas(antes, 9));
    // Answers are matched by position. If `antes` is 0, entries 0 to 7 are within the budget and
    // get the ordinary refusal of a password sign-in, and entry 8 gets the refusal for too many
    // requests.
    for (std::size_t i = antes; i < antes + 8; ++i) {
        EXPECT_EQ(engine::read_text(c.contas[i], "porque"), UiLocale::source("TEXT_USE_YOUR_GOOGLE_ACCOUNT_TO_SIGN_IN"));
    }
    EXPECT_EQ(engine::read_text(c.contas[antes + 8], "porque"),
              UiLocale::source("TEXT_TOO_MANY_REQUESTS_TRY_AGAIN_SHORTLY"));
    // The condition is never true, so the client keeps stepping for the whole wait. This gives the
    // request budget time to recover before the next request, which could otherwise get the
    // refusal for too many instead of its own answer.
    const auto descansar = [&] { c.esperar([] { return false; }, 400); };
    descansar();

    Variant r = c.responder([](Rede& rede) { rede.criar_o_personagem("Ana", "knight"); });
    ASSERT_EQ(engine::read_text(r, "o_que"), "personagem_criado");
    const int64_t ana = engine::read_int(r, "id");
    descansar();
    r = c.responder([](Rede& rede) { rede.criar_o_personagem("1x", "knight"); });
    EXPECT_EQ(o_que(r), "erro@criar_personagem");
    descansar();

    r = c.responder([ana](Rede& rede) { rede.escolher_o_personagem(ana); });
    // Compares the whole answer, so an additional field would fail it as well.
    EXPECT_EQ(r, Variant({{"o_que", "no_mundo"}, {"nome", "Ana"}}));
    // The client's own id is waited for separately from the answer to the choice.
    ASSERT_TRUE(c.esperar([&] { return c.rede->meu_id > 0; })) << "voce_e";

    // Reads the file afresh on each call because another process writes it. A missing file gives
    // null, and parsing is told not to throw, so the call can be used for polling.
    const auto online = [&] {
        const std::optional<std::string> texto = engine::files::read(m.os.user_data / Servidor::PORTAL);
        return texto ? engine::read_dict(Variant::parse(*texto, nullptr, false), "online") : Variant();
    };
    ASSERT_TRUE(c.esperar([&] { return engine::has_field(online(), std::to_string(ana)); }));
    descansar();
    // Depends on the wait above: the refusal is for a character that is online, so the portal must
    // show it first.
    r = c.responder([ana](Rede& rede) { rede.excluir_o_personagem(ana); });
    EXPECT_EQ(o_que(r), "erro@excluir_online");
    descansar();

    r = c.responder([](Rede& rede) { rede.deslogar_personagem(); });
    EXPECT_EQ(engine::read_text(r, "o_que"), "deslogou");
    EXPECT_EQ(engine::read_array(r, "personagens").size(), 1u);
    // Read once without waiting, so the file must already be rewritten when the logout answer
    // arrives. A missing file would give null and fail, since an empty object is expected.
    EXPECT_EQ(online(), Variant::object()) << "the portal file drops the character at once";
}

// Two scripted clients stepped together, each request waited out on both.
struct Dupla {
    // References only: both clients must outlive the pair.
    ClienteDeTeste& a;
    ClienteDeTeste& b;

    // Steps both clients before each check, so one also receives what the other's request causes.
    // Gives up with false after PASSOS rounds.
    template <class Cond>
    bool esperar(Cond pronto) {
        for (int i = 0; i < ClienteDeTeste::PASSOS; ++i) {
            a.passo();
            b.passo();
            if (pronto()) {
                return true;
            }
        }
        return false;
    }
    // The "guild_result" of a guild request `quem` sends; null when none came.
    Variant guild(ClienteDeTeste& quem, const Variant& pedido) {
        // Remembers how many notices there were before sending, so the result of an earlier
        // request is not taken for this one. The scan goes past other kinds, since a "guild_state"
        // may arrive before the result.
        const std::size_t antes = quem.sociais.size();
        quem.rede->_pedir_social(pedido);
        Variant r;
        esperar([&] {
            for (std::size_t i = antes; i < quem.sociais.size(); ++i) {
                if (engine::read_text(quem.sociais[i], "o_que") == "guild_result") {
                    r = quem.sociais[i];
                    return true;
                }
            }
            return false;
        });
        return r;
    }
};

// The newest "guild_state" the client heard; {} before any.
Variant guild_de(const ClienteDeTeste& c) {
    // A last state without a guild reads as {} too, so an empty answer shows that a guild was left
    // only if a state with one was seen before.
    for (auto it = c.sociais.rbegin(); it != c.sociais.rend(); ++it) {
        if (engine::read_text(*it, "o_que") == "guild_state") {
            return engine::read_dict(*it, "guild");
        }
    }
    return Variant::object();
}

// The newest tag the client was told for the body named `nome`; "?" before any.
std::string tag_de(const ClienteDeTeste& c, const std::string& nome) {
    // Searches from the newest. An empty tag means the client was told of no guild, which "?"
    // keeps apart from having heard nothing; the waits for an empty tag rely on that.
    for (auto it = c.detalhes.rbegin(); it != c.detalhes.rend(); ++it) {
        if (engine::read_text(*it, "nome") == nome) {
            return engine::read_text(*it, "guild_tag", "?");
        }
    }
    return "?";
}

// Every row the server's journal wrote, in order.
std::vector<Variant> diario(const mundo_de_teste::Mundo& m) {
    std::vector<Variant> linhas;
    const std::filesystem::path pasta = m.os.user_data / ControlAudit::PASTA;
    std::vector<std::string> nomes = engine::files::list_dir(pasta);
    // Sorted so that the rows do not depend on the order in which the folder lists its files.
    std::sort(nomes.begin(), nomes.end());
    for (const std::string& nome : nomes) {
        if (!nome.starts_with("controle-")) {
            continue;
        }
        std::istringstream texto(engine::files::read(pasta / nome).value_or(""));
        for (std::string linha; std::getline(texto, linha);) {
            // Parsing does not throw, so a poll that meets a row still being written by the server
            // can simply be repeated.
            linhas.push_back(Variant::parse(linha, nullptr, false));
        }
    }
    return linhas;
}

// Draws a plate for each body of the name-plate details a client heard, as
// the client shows them over its bodies, and keeps the picture in the
// build's test output; answers the tag each plate shows.
std::vector<std::string> desenhar_placas(const std::vector<Variant>& detalhes, const char* arquivo) {
    std::vector<std::string> tags;
    engine::GameFs fs;
    EXPECT_TRUE(fs.add_base(QUORIM_GAME_DATA_DIR));
    std::string erro;
    auto janela = engine::testing::janela_de_teste({272, 96}, fs, &erro);
    // EXPECT with an early return, because a fatal ASSERT cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(janela) << erro;
    if (!janela) {
        return tags;
    }
    engine::Renderer& r = janela->renderer();
    engine::SceneTree tree;
    tree.set_game_fs(fs);
    auto* gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
    gui->set_text_measure(std::make_shared<engine::FontTextMeasure>(r.fonts()));
    auto* mundo = tree.get_root()->add_child(std::make_unique<engine::Node2D>("World"));
    // Two plates fit: the centres fall at 68 and 68 + 136 = 204, the middles of the two halves of
    // the 272 pixel window. A third would land at 340, outside it.
    double x = 68;
    for (const Variant& d : detalhes) {
        auto* corpo = mundo->add_child(std::make_unique<engine::Node2D>(engine::read_text(d, "nome")));
        corpo->set_position({x, 80});
        x += 136;
        NamePlate* placa = corpo->add_child(std::make_unique<NamePlate>());
        placa->definir_jogador(engine::read_text(d, "nome"), engine::read_int(d, "level"),
                               engine::read_text(d, "guild_tag"));
        // A hidden label counts as no tag whatever text it holds, so the answer is what a player
        // would see.
        tags.push_back(placa->rotulo_da_tag()->is_visible() ? placa->rotulo_da_tag()->get_text() : "");
    }
    // Runs the tree once before drawing, with no time passing.
    tree.step(0.0);
    r.set_view_transform(engine::Transform2D());
    r.draw_tree(tree);
    const auto quadro = r.read_pixels(&erro);
    EXPECT_TRUE(quadro) << erro;
    const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(saida);
    // The picture is an extra output: failing to read or save it fails the test but leaves the
    // returned tags as they are.
    if (quadro) {
        EXPECT_TRUE(engine::save_png(*quadro, saida / arquivo, &erro)) << erro;
    }
    return tags;
}

// Follows one guild from founding to disbanding. A request's result and the state it leads to are
// separate notices, so most steps check the result and then wait for the new state on the client
// concerned.
TEST(ServidorPontaAPonta, a_guilds_life_between_two_clients_with_tags_on_the_name_plates) {
    mundo_de_teste::Mundo m;
    m.os.game_data = m.raiz / "jogo";
    engine::files::make_dirs(m.os.game_data);
    m.dados.fs.add_base(QUORIM_SOURCE_DIR);
    m.dados.fs.add_base(m.os.game_data);
    ASSERT_TRUE(Segredo::gerar(m.os));
    m.escrever("contas.json", R"({"1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com",
                                 "email": "ana@ex.com"}})");
    // Two characters of the one account the test's server signs everyone
    // in to, both of the level that founds a guild; Ana carries 500 gold.
    m.escrever("personagens.json", R"({
        "1": {"id": 1, "conta_id": 1, "nome": "Ana", "classe": "knight", "level": 30, "xp": 0, "mapa": "",
              "x": 5, "y": 5, "corpo": {"inventario": {"gold": 500}}},
        "2": {"id": 2, "conta_id": 1, "nome": "Bia", "classe": "knight", "level": 30, "xp": 0, "mapa": "",
              "x": 8, "y": 5, "corpo": {"inventario": {"gold": 0}}}})");

    // The body with a backpack is needed because donations and withdrawals move the gold it
    // carries.
    const Filho servidor = subir_servidor(m, 0, CorpoComMochila::CENA);
    ASSERT_GT(servidor.pid, 0);
    ASSERT_GT(servidor.porta, 0);
    // Declared before the clients, so it is destroyed after them and the server is still running
    // while they go away.
    struct Matar {
        pid_t pid;
        ~Matar() {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    } matar{servidor.pid};

    ClienteDeTeste a(m.os.game_data, m.raiz / "cliente_a");
    ClienteDeTeste b(m.os.game_data, m.raiz / "cliente_b");
    ASSERT_TRUE(a.entrar(servidor.porta));
    ASSERT_TRUE(b.entrar(servidor.porta));
    Dupla d{a, b};
    ASSERT_EQ(engine::read_text(a.responder([](Rede& r) { r.escolher_o_personagem(1); }), "o_que"), "no_mundo");
    ASSERT_EQ(engine::read_text(b.responder([](Rede& r) { r.escolher_o_personagem(2); }), "o_que"), "no_mundo");
    // Waits for something to arrive first; otherwise the empty guild checked next could just mean
    // that nothing was heard.
    ASSERT_TRUE(d.esperar([&] { return !a.sociais.empty() && !b.sociais.empty(); })) << "each gets its state on entering";
    EXPECT_EQ(guild_de(b), Variant::object());

    // Matches the whole result, so one that also carried an "error" would not pass.
    const auto ok = [](const Variant& r) { return r == Variant({{"o_que", "guild_result"}, {"ok", true}}); };
    // Flattens the members to texts such as "Bia:new_member", with ":offline" added for one who is
    // away, so a single comparison covers names, roles, presence and order.
    const auto membros = [](const Variant& g) {
        std::vector<std::string> nomes;
        for (const Variant& membro : engine::read_array(g, "members")) {
            nomes.push_back(engine::read_text(membro, "name") + ":" + engine::read_text(membro, "role") +
                            (engine::read_bool(membro, "online") ? "" : ":offline"));
        }
        return nomes;
    };
    using Nomes = std::vector<std::string>;

    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_create"}, {"name", "Lobos"}, {"tag", "lob"}}));
    // The tag was sent as "lob" and comes back in capitals.
    EXPECT_TRUE(d.esperar([&] { return engine::read_text(guild_de(a), "tag") == "LOB"; }));
    EXPECT_TRUE(d.esperar([&] { return tag_de(a, "Ana") == "LOB" && tag_de(b, "Ana") == "LOB"; }))
        << "both see the tag on Ana's plate";

    // The name is given in lower case on purpose of the check: it has to find the stored "Bia".
    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_invite"}, {"name", "bia"}}));
    EXPECT_TRUE(d.esperar([&] { return !b.sociais.empty() && engine::read_array(b.sociais.back(), "invitations").size() == 1; }))
        << "the invitation shows at once";

    EXPECT_PRED1(ok, d.guild(b, {{"o_que", "guild_accept"}, {"guild_id", 1}}));
    EXPECT_TRUE(d.esperar([&] { return membros(guild_de(a)) == Nomes{"Ana:leader", "Bia:new_member"}; }))
        << Variant(membros(guild_de(a))).dump();
    EXPECT_TRUE(d.esperar([&] { return tag_de(a, "Bia") == "LOB" && tag_de(b, "Bia") == "LOB"; }));
    // Copied now because later steps add new details as the guild breaks up. It needs at least two
    // entries, which the tags waited for on Ana and on Bia supply.
    const std::vector<Variant> placas_de_b(b.detalhes.end() - 2, b.detalhes.end());

    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_promote"}, {"target_id", 2}}));
    EXPECT_TRUE(d.esperar([&] { return engine::read_text(guild_de(b), "role") == "member"; }));

    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_donate"}, {"amount", 200}}));
    EXPECT_TRUE(d.esperar([&] { return engine::read_int(guild_de(a), "gold") == 200; }));
    // -1 stands for a balance the role may not see, which differs from an empty bank at 0.
    EXPECT_EQ(engine::read_int(guild_de(b), "gold"), -1) << "a member does not see the bank";
    const Variant refused = d.guild(b, {{"o_que", "guild_withdraw"}, {"amount", 50}});
    EXPECT_EQ(engine::read_text(refused, "error"), "GUILD_ERROR_PERMISSION");
    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_withdraw"}, {"amount", 50}}));
    EXPECT_TRUE(d.esperar([&] { return engine::read_int(guild_de(a), "gold") == 150; }));

    EXPECT_PRED1(ok, d.guild(b, {{"o_que", "guild_leave"}}));
    EXPECT_TRUE(d.esperar([&] { return guild_de(b).empty() && membros(guild_de(a)) == Nomes{"Ana:leader"}; }));
    EXPECT_TRUE(d.esperar([&] { return tag_de(a, "Bia").empty() && tag_de(b, "Bia").empty(); }));

    // Without "confirmed" the request is only refused; the guild is still there for the next one
    // to disband.
    EXPECT_EQ(engine::read_text(d.guild(a, {{"o_que", "guild_disband"}}), "error"), "GUILD_ERROR_CONFIRM_DISBAND");
    EXPECT_PRED1(ok, d.guild(a, {{"o_que", "guild_disband"}, {"confirmed", true}}));
    EXPECT_TRUE(d.esperar([&] { return guild_de(a).empty() && tag_de(b, "Ana").empty(); }));

    // The server journaled every operation and every movement of the bank,
    // the gold lost with the guild included.
    Nomes operacoes;
    std::vector<int64_t> banco;
    // The child writes the journal at its own pace, so it is polled. Each poll reads it from the
    // start, and without clearing the lists the rows would be counted again. Waiting for at least
    // eight lets a ninth row show up in the comparison below instead of as a timeout.
    EXPECT_TRUE(d.esperar([&] {
        operacoes.clear();
        banco.clear();
        for (const Variant& l : diario(m)) {
            if (engine::read_text(l, "kind") == "guild") {
                operacoes.push_back(engine::read_text(l, "operation"));
            } else if (engine::read_text(l, "kind") == "gold" && engine::read_text(l, "wallet") == "guild") {
                banco.push_back(engine::read_int(l, "amount"));
            }
        }
        return operacoes.size() >= 8;
    }));
    // Ten requests were sent and eight rows are expected: Bia's refused withdrawal and the
    // unconfirmed disband leave none.
    EXPECT_EQ(operacoes, (Nomes{"guild_create", "guild_invite", "guild_accept", "guild_promote", "guild_donate",
                                "guild_withdraw", "guild_leave", "guild_disband"}));
    // Signed as the bank sees it: 200 comes in, 50 goes out, and the remaining 150 leaves with the
    // disbanded guild, so the sum is zero.
    EXPECT_EQ(banco, (std::vector<int64_t>{200, -50, -150}));

    // What Bia's client was told once she joined: both plates wear the tag.
    EXPECT_EQ(desenhar_placas(placas_de_b, "guild_name_plates.png"), (Nomes{"LOB", "LOB"}));
}

}  // namespace
