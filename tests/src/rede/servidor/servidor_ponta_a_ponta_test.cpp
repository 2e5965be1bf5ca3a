/*
 * Forks a child that runs the server and drives it from the parent with a scripted client over a
 * real connection. The parent prepares the data folder and the credentials, forks, and learns the
 * bound port through a pipe; after that the two sides meet through the network and files on disk.
 * The child steps its own copy of the clock, so the parent has to wait for answers instead of
 * stepping the server. One session is followed in order: a burst past the request budget, creating
 * a character, entering the world, a refused deletion and logging out.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/scene_tree.hpp"
#include "engine/os/files.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/core/control_audit.hpp"
#include "src/core/papel.hpp"
#include "src/rede/rede.hpp"
#include "src/rede/segredo.hpp"
#include "src/rede/servidor/servidor.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/src/rede/cliente_de_teste.hpp"
#include "tests/src/rede/corpo_falso.hpp"
#include "tests/src/rede/mundo_de_teste.hpp"

using engine::Variant;

namespace {

// The dedicated server's core and transport in a child process, hosting on
// `porta` (0: any free port) over the test's store. It writes the bound port,
// or -1 when hosting failed and it exits with 1, then serves until killed.
// Every connecting peer is signed in to account 1: the test's stand-in for
// the Google sign-in, which only this test program contains.
[[noreturn]] void servir_no_filho(mundo_de_teste::Mundo& m, int porta, int cano) {
    engine::SceneTree tree;
    tree.set_os(m.os);
    tree.set_game_fs(m.dados.fs);
    UiLocale::set_game_fs(&m.dados.fs);
    tree.scene_registry().register_scene(CorpoFalso::CENA, [] { return std::make_unique<CorpoFalso>(); });
    // Moves the child's copy of the store. The parent's `m` keeps its own after the fork, which is
    // why it can be passed to a second child.
    tree.add_singleton(std::move(m.loja));
    Rede* rede = tree.add_singleton(std::make_unique<Rede>());
    rede->endereco_de_escuta = "127.0.0.1";
    Servidor* servidor = tree.add_singleton(std::make_unique<Servidor>());
    engine::Node* mundo = tree.get_root()->add_child(std::make_unique<engine::Node>("Mundo"));
    ControlAudit::ligar(&m.os);
    servidor->servir(mundo, CorpoFalso::CENA, true);
    rede->jogador_entrou.connect([servidor](int peer) {
        if (Variant* s = servidor->sessao(peer)) {
            (*s)["conta"] = 1;
        }
    });
    // With port 0 the system picks the port, so it can be read only after hosting has succeeded.
    const int local = rede->hospedar(porta) ? rede->porta_local() : -1;
    // `_exit` ends the child without running exit handlers or static destructors inherited from
    // the test program.
    if (::write(cano, &local, sizeof local) != static_cast<ssize_t>(sizeof local) || local < 0) {
        ::_exit(1);
    }
    for (;;) {
        // The clock and the frame time advance by the same amount, so server time follows the
        // number of steps and not the real sleep below.
        m.os.manual_clock.advance_ms(ClienteDeTeste::PASSO_MS);
        tree.step(static_cast<double>(ClienteDeTeste::PASSO_MS) / 1000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// `pid` stays -1 when no child was made; `porta` stays -1 when the child could not host.
struct Filho {
    pid_t pid = -1;
    int porta = -1;
};

Filho subir_servidor(mundo_de_teste::Mundo& m, int porta = 0) {
    int cano[2];
    if (::pipe(cano) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(cano[0]);
        servir_no_filho(m, porta, cano[1]);
    }
    ::close(cano[1]);
    Filho f{pid, -1};
    // The parent has closed its own writing end, so a child that dies before writing gives end of
    // file here instead of blocking the read forever.
    if (pid < 0 || ::read(cano[0], &f.porta, sizeof f.porta) != static_cast<ssize_t>(sizeof f.porta)) {
        f.porta = -1;
    }
    ::close(cano[0]);
    return f;
}

// Reaps the child and returns its exit code, or -1 when it was ended by a signal or the wait
// failed.
int esperar_o_fim(pid_t pid) {
    int estado = 0;
    if (::waitpid(pid, &estado, 0) != pid) {
        return -1;
    }
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

std::string o_que(const Variant& r) { return engine::read_text(r, "o_que") + "@" + engine::read_text(r, "onde"); }

TEST(ServidorPontaAPonta, a_scripted_client_goes_through_the_account_road_of_a_real_server) {
    mundo_de_teste::Mundo m;
    m.os.game_data = m.raiz / "jogo";
    engine::files::make_dirs(m.os.game_data);
    m.dados.fs.add_base(QUORIM_SOURCE_DIR);
    m.dados.fs.add_base(m.os.game_data);
    ASSERT_TRUE(Segredo::gerar(m.os));  // the key for the server, the certificate for the client
    m.escrever("contas.json", R"({"1": {"id": 1, "provider": "google", "google_sub": "a", "nome": "ana@ex.com",
                                 "email": "ana@ex.com"}})");

    const Filho servidor = subir_servidor(m);
    ASSERT_GT(servidor.pid, 0);
    ASSERT_GT(servidor.porta, 0);
    // An ASSERT returns from the test early, so a destructor is what makes sure the endless child
    // is killed and reaped.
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
    EXPECT_EQ(esperar_o_fim(segundo.pid), 1);

    ClienteDeTeste c(m.os.game_data, m.raiz / "cliente");
    ASSERT_TRUE(c.entrar(servidor.porta));

    // Nine requests in one burst: the ninth is over the budget.
    const std::size_t antes = c.contas.size();
    for (int i = 0; i < 9; ++i) {
        c.rede->entrar_na_conta("ana", "12345678");
    }
    ASSERT_TRUE(c.esperar_contas(antes, 9));
    for (std::size_t i = antes; i < antes + 8; ++i) {
        EXPECT_EQ(engine::read_text(c.contas[i], "porque"), UiLocale::source("TEXT_USE_YOUR_GOOGLE_ACCOUNT_TO_SIGN_IN"));
    }
    EXPECT_EQ(engine::read_text(c.contas[antes + 8], "porque"),
              UiLocale::source("TEXT_TOO_MANY_REQUESTS_TRY_AGAIN_SHORTLY"));
    // The condition is never true, so the wait runs to its limit and lets the request budget
    // refill.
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
    EXPECT_EQ(r, Variant({{"o_que", "no_mundo"}, {"nome", "Ana"}}));
    ASSERT_TRUE(c.esperar([&] { return c.rede->meu_id > 0; })) << "voce_e";

    // Reads the file the child writes. Parsing has exceptions turned off, so unreadable text does
    // not throw in the middle of a wait.
    const auto online = [&] {
        const std::optional<std::string> texto = engine::files::read(m.os.user_data / Servidor::PORTAL);
        return texto ? engine::read_dict(Variant::parse(*texto, nullptr, false), "online") : Variant();
    };
    ASSERT_TRUE(c.esperar([&] { return engine::has_field(online(), std::to_string(ana)); }));
    descansar();
    r = c.responder([ana](Rede& rede) { rede.excluir_o_personagem(ana); });
    EXPECT_EQ(o_que(r), "erro@excluir_online");
    descansar();

    r = c.responder([](Rede& rede) { rede.deslogar_personagem(); });
    EXPECT_EQ(engine::read_text(r, "o_que"), "deslogou");
    // Only Ana is listed: the refused "1x" left no character behind.
    EXPECT_EQ(engine::read_array(r, "personagens").size(), 1u);
    EXPECT_EQ(online(), Variant::object()) << "the portal file drops the character at once";
}

}  // namespace
