/*
 * Runs Main on the client road from its first frame until the update screen gives way to login, a
 * retry or a restart. comecar sets the arguments, serves an update if one is given and builds Main
 * through recarregar; passar then moves the clock and clicar presses buttons. Results are read
 * from the FakeOs records, the transfer requests and the log, where Main::SEM_ENTRADA marks that
 * the road reached login with no login scene registered. The log sink and UiLocale are shared by
 * the whole process, so SetUp and TearDown bracket each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/main/estrada.hpp"
#include "src/main/main.hpp"
#include "src/quorim_updater/quorim_updater.hpp"
#include "src/ui/entrar/tela_de_entrada.hpp"
#include "src/ui/ui_locale.hpp"
#include "src/ui/updates/update_gate.hpp"
#include "tests/src/quorim_updater/updater_fixture.hpp"

namespace {

using quorim_updater_teste::ENDERECO_DA_ASSINATURA;
using quorim_updater_teste::ENDERECO_DO_MANIFESTO;
using quorim_updater_teste::Publicacao;
using quorim_updater_teste::TransferenciasFalsas;

// The client road over a fake platform, an updater whose transfers a table
// answers, and the interface's input; the clock is the frame step.
class EstradaDaAtualizacao : public quorim_updater_teste::UpdaterFixture {
public:
    // Seconds per frame. The 0.35 s the ready result stays up is seven of these steps.
    static constexpr double PASSO = 0.05;

    void SetUp() override {
        UpdaterFixture::SetUp();
        catalogos.add_base(QUORIM_GAME_DATA_DIR);
        UiLocale::set_game_fs(&catalogos);
        UiLocale::reset();
        engine::Log::set_sink([this](engine::LogLevel nivel, std::string_view m) {
            // INFO lines are dropped, so disse can find only messages of the other levels; a
            // message lowered to INFO would look as if it was never given.
            if (nivel != engine::LogLevel::INFO) {
                log.emplace_back(m);
            }
        });
    }
    void TearDown() override {
        // The sink captures this and UiLocale was handed the address of catalogos. Both would
        // point into a destroyed fixture if they were left set.
        engine::Log::set_sink({});
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    // A process started with `args`, the update service answering with `p`
    // (or with nothing).
    Main& comecar(std::vector<std::string> args, const Publicacao* p = nullptr) {
        novo();
        os.args = std::move(args);
        tree().set_os(os);
        if (p) {
            // Served before Main exists, because recarregar already runs a frame and the check may
            // ask for the manifest in it.
            servir(*p);
        }
        UpdateGate::registrar_cena(tree().scene_registry());
        gui = tree().get_root()->add_child(std::make_unique<engine::Gui>());
        gui->set_viewport_size({800, 600});
        return recarregar();
    }
    // The main scene again, as the return to the character list makes it.
    Main& recarregar() {
        // The old scene is freed and a step run before the new one is added, so two Main nodes
        // never share the tree. On the first start there is none and this is passed over.
        if (Main* velha = main.get()) {
            velha->queue_free();
            tree().step(PASSO);
        }
        Main* m = tree().get_root()->add_child(std::make_unique<Main>(Estrada::CLIENTE));
        main = m;
        // One frame runs before returning, so 0.05 s have already gone by when a test makes its
        // first call to passar.
        tree().step(PASSO);
        return *m;
    }
    void passar(double segundos) {
        // The 1e-9 absorbs the rounding of the repeated sum: passar(0.1) runs at t = 0 and 0.05
        // and stops at 0.1, two steps, even if the sum lands slightly below.
        for (double t = 0; t < segundos - 1e-9; t += PASSO) {
            tree().step(PASSO);
        }
    }
    // Null both when Main is gone and when it has no update screen. The screen can go away in any
    // step, so ask again after passar instead of keeping the pointer.
    UpdateGate* tela() const { return main.get() ? main.get()->tela_de_atualizacao() : nullptr; }
    // A click is a press and a release at the same point, the centre of the control. The step
    // before it costs 0.05 s of the test's clock.
    void clicar(const engine::Control& alvo) {
        tree().step(PASSO);  // laid out
        const engine::Vector2 meio = alvo.get_global_rect().center();
        gui->input(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, meio));
        gui->input(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, meio));
    }
    bool disse(const std::string& texto) const { return std::find(log.begin(), log.end(), texto) != log.end(); }
    Publicacao atual() { return Publicacao::de(_temp.path(), "0.1.27", "igual"); }
    Publicacao nova() { return Publicacao::de(_temp.path(), "0.1.28", "novo"); }
    // An update that needs a newer application than 0.1.28 offers. The manifest is signed again
    // after the two edits, since the signature made by de covers the earlier content.
    Publicacao pede_app(const std::string& url) {
        Publicacao p = Publicacao::de(_temp.path(), "0.1.28", "novo");
        p.manifesto["minimum_app_version"] = "0.2.0";
        p.manifesto["app_download_url"] = url;
        p.assinar();
        return p;
    }

    engine::GameFs catalogos;  // the texts the screen shows
    engine::FakeOs os;
    // Owned by the tree; comecar points it at the new Gui on each start.
    engine::Gui* gui = nullptr;
    // Weak because Main is freed by the tree, in recarregar or with the tree itself; get then
    // gives null instead of a dangling pointer.
    engine::WeakRef<Main> main;
    std::vector<std::string> log;
};

TEST_F(EstradaDaAtualizacao, a_failed_check_offers_retry_and_a_retry_can_end_ready) {
    comecar({});
    ASSERT_NE(tela(), nullptr);
    passar(0.5);
    EXPECT_EQ(tela()->status_label()->get_text(), UiLocale::text("UPDATER_CHECK_UNAVAILABLE"));
    EXPECT_TRUE(tela()->retry_button()->is_visible());
    EXPECT_FALSE(tela()->continue_button()->is_visible());
    EXPECT_FALSE(tela()->get_app_button()->is_visible());
    // A failed check keeps the player on the update screen: the road has not gone on to login by
    // itself.
    EXPECT_FALSE(disse(Main::SEM_ENTRADA));

    const Publicacao p = atual();
    servir(p);
    clicar(*tela()->retry_button());
    // Read with no step after the click, so the label must change while the release is being
    // handled.
    EXPECT_EQ(tela()->status_label()->get_text(), UiLocale::text("UPDATER_CHECKING"));
    passar(0.2);
    ASSERT_NE(tela(), nullptr);
    EXPECT_EQ(tela()->status_label()->get_text(), UiLocale::text("UPDATER_CURRENT"));
    EXPECT_FALSE(tela()->retry_button()->is_visible());
    // The login screen 0.35 s after the ready result: none in this build.
    passar(0.35);
    EXPECT_EQ(tela(), nullptr);
    EXPECT_TRUE(disse(Main::SEM_ENTRADA));
    EXPECT_TRUE(os.spawned.empty());

    // Back at the character list: no second check, no screen.
    log.clear();
    const std::size_t pedidos = transferencias->pedidos.size();
    recarregar();
    EXPECT_EQ(tela(), nullptr);
    EXPECT_TRUE(disse(Main::SEM_ENTRADA));
    EXPECT_EQ(transferencias->pedidos.size(), pedidos);
}

TEST_F(EstradaDaAtualizacao, the_ready_screen_stays_until_its_moment) {
    const Publicacao p = atual();
    comecar({}, &p);
    passar(0.1);
    ASSERT_NE(tela(), nullptr);
    // Three steps have run, one in comecar and two here, so the check is over by 0.15 s. Five more
    // reach 0.40 s with the screen still up; the last three reach 0.55 s, at least 0.40 s after
    // the check, and it is gone.
    ASSERT_TRUE(updater->checked_this_process());
    passar(0.25);  // not yet 0.35 s
    EXPECT_NE(tela(), nullptr);
    EXPECT_FALSE(disse(Main::SEM_ENTRADA));
    passar(0.15);
    EXPECT_EQ(tela(), nullptr);
    EXPECT_TRUE(disse(Main::SEM_ENTRADA));
}

TEST_F(EstradaDaAtualizacao, the_application_address_is_opened_only_when_it_is_https) {
    struct Caso {
        const char* url;
        std::vector<std::string> abertos;
    };
    const Caso casos[] = {
        {"https://quorim.test/app", {"https://quorim.test/app"}},
        {"http://quorim.test/app", {}},
        {"file:///etc/passwd", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url);
        // The same FakeOs serves all the rows, so an address opened by the first one would
        // otherwise count in the next.
        os.opened_urls.clear();
        const Publicacao p = pede_app(c.url);
        comecar({}, &p);
        passar(0.2);
        ASSERT_NE(tela(), nullptr);
        EXPECT_EQ(tela()->status_label()->get_text(), UiLocale::text("UPDATER_APP_UPDATE_REQUIRED"));
        // The button shows for every address in the table. The refusal comes at the click, which
        // is why the http and file rows expect an empty list and not a hidden button.
        ASSERT_TRUE(tela()->get_app_button()->is_visible());
        clicar(*tela()->get_app_button());
        EXPECT_EQ(os.opened_urls, c.abertos);
    }
}

TEST_F(EstradaDaAtualizacao, an_installed_update_restarts_a_desktop_process_once) {
    // spawn_falha makes the start of the new process fail, and reinicia is whether this process
    // should then quit. programa has a default, so only the row without a known path gives it.
    struct Caso {
        const char* nome;
        std::vector<std::string> args;
        bool desktop;
        bool spawn_falha;
        bool reinicia;
        const char* programa = "/opt/quorim/quorim";
    };
    const Caso casos[] = {
        {"desktop", {"--porta=9000"}, true, false, true},
        {"already restarted", {"--", "--atualizado"}, true, false, false},
        {"not a desktop", {}, false, false, false},
        {"the new process does not start", {}, true, true, false},
        {"the program's path unknown", {}, true, false, false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each row has to install 0.1.28 itself, so what the row before left in the folder goes
        // first.
        std::filesystem::remove_all(pasta());
        log.clear();
        os.spawned.clear();
        os.spawn_fails = c.spawn_falha;
        os.executable = c.programa;
        const bool sem_programa = std::string(c.programa).empty();
        os.features = c.desktop ? std::set<std::string, std::less<>>{"desktop", "linux"}
                                : std::set<std::string, std::less<>>{"mobile"};
        const Publicacao p = nova();
        comecar(c.args, &p);
        passar(0.3);
        ASSERT_TRUE(updater->checked_this_process());
        EXPECT_EQ(updater->last_message_key(), "UPDATER_UPDATE_COMPLETE");
        // FakeOs records a failed attempt too, so spawn_falha also expects one entry. With no
        // program path nothing is attempted and the list stays empty.
        ASSERT_EQ(os.spawned.size(), c.reinicia || c.spawn_falha ? 1u : 0u);
        if (!os.spawned.empty()) {
            EXPECT_EQ(os.spawned[0].program, os.executable);
            // For the first row this is "--", "--porta=9000", "--atualizado"; the added mark is
            // what makes the second row refuse another restart.
            EXPECT_EQ(os.spawned[0].args, argumentos_do_reinicio(c.args));
        }
        // Logged when a restart was wanted and could not happen. The rows that do not want one,
        // already restarted or not a desktop, stay silent.
        EXPECT_EQ(disse(Main::REINICIO_FALHOU), c.spawn_falha || sem_programa);
        // Longer than the 0.35 s of the ready screen, so a process that does not restart has
        // reached login. The count is taken again below to show that later frames start nothing
        // more.
        passar(0.6);
        EXPECT_EQ(tree().is_quitting(), c.reinicia);
        // A restart leaves the screen showing until the process ends; otherwise the login screen.
        EXPECT_EQ(tela() != nullptr, c.reinicia);
        EXPECT_EQ(disse(Main::SEM_ENTRADA), !c.reinicia);
        EXPECT_EQ(os.spawned.size(), c.reinicia || c.spawn_falha ? 1u : 0u);
    }
}

TEST_F(EstradaDaAtualizacao, the_login_screen_follows_a_ready_check_and_a_reload_never_checks_again) {
    const Publicacao p = atual();
    comecar({}, &p);
    // One step has already run, which is still in time: the scene is looked up only when the
    // update screen gives way to login.
    tree().scene_registry().register_scene(TelaDeEntrada::CENA, [] { return std::make_unique<TelaDeEntrada>(); });
    // Looks through main on each call because recarregar replaces the Main node, and the login
    // screen with it.
    const auto entrada = [this] {
        return main.get() ? main.get()->ui()->get_node_as<TelaDeEntrada>(TelaDeEntrada::NOME) : nullptr;
    };
    passar(0.1);
    ASSERT_NE(tela(), nullptr);
    EXPECT_EQ(entrada(), nullptr) << "the login screen waits for the check";
    passar(0.4);
    EXPECT_EQ(tela(), nullptr);
    EXPECT_NE(entrada(), nullptr);
    EXPECT_FALSE(disse(Main::SEM_ENTRADA));

    // Each return to the character list builds the main scene anew.
    const std::size_t pedidos = transferencias->pedidos.size();
    // Two rounds, since the first replaces a Main that ran the check and the second replaces one
    // that skipped it. The request count is taken once, before both.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        recarregar();
        EXPECT_EQ(tela(), nullptr);
        EXPECT_NE(entrada(), nullptr);
        EXPECT_EQ(transferencias->pedidos.size(), pedidos);
    }
}

TEST_F(EstradaDaAtualizacao, skipping_the_check_by_argument_opens_no_screen) {
    // The single step inside comecar is enough here: with no result to show, login is reached at
    // once, without the 0.35 s wait.
    comecar({"--skip-update-check"});
    EXPECT_EQ(tela(), nullptr);
    EXPECT_TRUE(disse(Main::SEM_ENTRADA));
    EXPECT_TRUE(transferencias->pedidos.empty());
}

}  // namespace
