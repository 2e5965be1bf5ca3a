/*
 * Drives the update screen with no updater behind it: the tests build a TelaDeAtualizacao, call
 * set_status, show_result or show_ready directly and read back the labels, the bar and the
 * buttons. Input goes the other way, as clicks sent through the Gui that must come out as the
 * screen's signals. The fixture points UiLocale at its file system before it builds the screen,
 * because the tests compare what is shown with UiLocale::text. Controls are laid out by tree.step,
 * so their rectangles are good for clicking or comparing only after a step that follows the last
 * change.
 */
#include "src/ui/updates/update_gate.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input_event.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "engine/world2d/scene_registry.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/render/janela_de_teste.hpp"

namespace {

// The screen as the main scene makes it, by its path, over the game's
// catalogues, in a hidden window of `tamanho` whose fonts measure the text.
class TelaDeAtualizacao {
public:
    // The checks are EXPECT because gtest's ASSERT macros cannot be used in a constructor. The
    // body therefore runs on after a failed window, and the test on janela keeps a null window
    // from being asked for its renderer.
    explicit TelaDeAtualizacao(engine::Vector2i tamanho) : _tamanho(tamanho) {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        // UiLocale is static state shared by the tests in the process, so what is set here is
        // undone in the destructor.
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        janela = engine::testing::janela_de_teste(tamanho, fs, &erro);
        EXPECT_TRUE(janela) << erro;
        tree.set_game_fs(fs);
        gui = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        if (janela) {
            engine::attach_sdl_platform(*gui, janela->renderer());
            UiKit::load_fonts(gui->text_measure());
        }
        // Set before the first step, so that the first layout already has the window's size.
        gui->set_viewport_size({static_cast<double>(tamanho.x), static_cast<double>(tamanho.y)});
        UpdateGate::registrar_cena(tree.scene_registry());
        auto feita = tree.scene_registry().instantiate_as<UpdateGate>(UpdateGate::CENA, "UpdateGate", &erro);
        EXPECT_TRUE(feita) << erro;
        tela = tree.get_root()->add_child(std::move(feita));
        tree.step(0.1);
    }
    // Runs while the members still exist, so UiLocale drops its pointer before fs goes. The
    // members then go in reverse order of declaration: the tree with its Gui, then the window
    // whose renderer the Gui was attached to, and fs last. Moving the fields around would change
    // that.
    ~TelaDeAtualizacao() {
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    // A left click in the middle of `alvo`, through the interface's input.
    void clicar(const engine::Control& alvo) {
        // Press and release share one point, taken from the last layout; a button shown since the
        // last step may not be there yet.
        const engine::Vector2 meio = alvo.get_global_rect().center();
        gui->input(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, meio));
        gui->input(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, meio));
    }

    // Saves the current screen under a folder named after the window size, such as
    // 800x600/update_result.png. The step comes first so that changes just made are laid out
    // before drawing. A failed ASSERT leaves only this function, and the calling test goes on.
    void fotografar(const std::string& nome) {
        tree.step(0.1);
        ASSERT_TRUE(janela);
        engine::Renderer& r = janela->renderer();
        r.draw_tree(tree);
        auto quadro = r.read_pixels(&erro);
        ASSERT_TRUE(quadro) << erro;
        const std::filesystem::path saida = std::filesystem::path(QUORIM_TEST_OUTPUT_DIR) /
                                            (std::to_string(_tamanho.x) + "x" + std::to_string(_tamanho.y)) / nome;
        std::filesystem::create_directories(saida.parent_path());
        ASSERT_TRUE(engine::save_png(*quadro, saida, &erro)) << erro;
    }

    // A null control counts as hidden, so a false answer does not prove that the control exists.
    bool visivel(const engine::Control* c) const { return c && c->is_visible(); }

    engine::GameFs fs;
    std::string erro;
    std::unique_ptr<engine::Window> janela;
    engine::SceneTree tree;
    engine::Gui* gui = nullptr;
    UpdateGate* tela = nullptr;

private:
    engine::Vector2i _tamanho;
};

TEST(UpdateGate, the_status_table) {
    TelaDeAtualizacao t({800, 600});
    ASSERT_NE(t.tela, nullptr);
    EXPECT_EQ(t.tela->get_layer(), UpdateGate::LAYER);
    // Built and checking from the start.
    EXPECT_EQ(t.tela->status_label()->get_text(), UiLocale::text("UPDATER_CHECKING"));
    EXPECT_FALSE(t.visivel(t.tela->progress_bar()));

    // barra is whether the bar shows; ocupada is whether it is indeterminate, running without a
    // known fraction.
    struct Caso {
        const char* key;
        int64_t baixado;
        int64_t total;
        std::string detalhe;
        bool barra;
        bool ocupada;
    };
    // One MiB is 1048576 bytes, so 1048576 of 2097152 reads 1.0 / 2.0. The amount 3407872 is
    // exactly 3.25 MiB and must read 3.2, not 3.3. A total of 0 or -1 means the size is not known:
    // the bar is busy and no amounts are shown, even with 5 bytes in. Verifying is busy although
    // 10 of 10 would make a full bar.
    const Caso casos[] = {
        {"UPDATER_DOWNLOADING", 0, 0, UiLocale::text("UPDATER_PREPARING_DOWNLOAD"), true, true},
        {"UPDATER_DOWNLOADING", 1048576, 2097152, "1.0 / 2.0 MiB", true, false},
        {"UPDATER_DOWNLOADING", 5, -1, UiLocale::text("UPDATER_PREPARING_DOWNLOAD"), true, true},
        {"UPDATER_DOWNLOADING", 3407872, 10485760, "3.2 / 10.0 MiB", true, false},
        {"UPDATER_VERIFYING", 10, 10, "", true, true},
        {"UPDATER_CHECKING", 0, 0, "", false, false},
        {"UPDATER_CURRENT", 5, 10, "", false, false},
    };
    // One screen goes through the rows in order, so a row also checks that the one before left
    // nothing behind: checking, after verifying, must both hide the bar and end its busy state.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.baixado) + "/" + std::to_string(c.total));
        t.tela->set_status(c.key, c.baixado, c.total);
        EXPECT_EQ(t.tela->status_label()->get_text(), UiLocale::text(c.key));
        EXPECT_EQ(t.tela->detail_label()->get_text(), c.detalhe);
        EXPECT_EQ(t.visivel(t.tela->progress_bar()), c.barra);
        EXPECT_EQ(t.tela->progress_bar()->is_indeterminate(), c.ocupada);
        // Maximum and value are compared only for a bar that shows a fraction; they are in bytes,
        // not MiB.
        if (c.barra && !c.ocupada) {
            EXPECT_DOUBLE_EQ(t.tela->progress_bar()->get_max(), static_cast<double>(c.total));
            EXPECT_DOUBLE_EQ(t.tela->progress_bar()->get_value(), static_cast<double>(c.baixado));
        }
    }
}

TEST(UpdateGate, which_buttons_show_and_what_they_say) {
    TelaDeAtualizacao t({800, 600});
    int retries = 0;
    int continues = 0;
    std::vector<std::string> enderecos;
    t.tela->retry_requested.connect([&] { ++retries; });
    t.tela->continue_requested.connect([&] { ++continues; });
    t.tela->app_download_requested.connect([&](const std::string& url) { enderecos.push_back(url); });

    struct Caso {
        bool may_continue;
        const char* url;
        bool continuar;
        bool app;
    };
    // The two choices are independent: may_continue alone decides the continue button, and a
    // non-empty address alone decides the app button. Retry shows in all four rows. The last row
    // leaves all three buttons visible, which the clicks below rely on.
    const Caso casos[] = {
        {false, "", false, false},
        {false, "https://quorim.test/app", false, true},
        {true, "", true, false},
        {true, "https://quorim.test/app", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.may_continue ? "may continue, " : "") + c.url);
        // Brings the busy bar back first, so that finding it hidden afterwards is the work of
        // show_result.
        t.tela->set_status("UPDATER_VERIFYING");
        t.tela->show_result("UPDATER_DOWNLOAD_FAILED", c.may_continue, c.url);
        EXPECT_EQ(t.tela->status_label()->get_text(), UiLocale::text("UPDATER_DOWNLOAD_FAILED"));
        EXPECT_EQ(t.tela->detail_label()->get_text(), "");
        EXPECT_FALSE(t.visivel(t.tela->progress_bar()));
        EXPECT_TRUE(t.visivel(t.tela->retry_button()));
        EXPECT_EQ(t.visivel(t.tela->continue_button()), c.continuar);
        EXPECT_EQ(t.visivel(t.tela->get_app_button()), c.app);
    }
    EXPECT_EQ(t.tela->retry_button()->get_text(), UiLocale::text("UPDATER_RETRY"));
    EXPECT_EQ(t.tela->continue_button()->get_text(), UiLocale::text("UPDATER_CONTINUE"));
    EXPECT_EQ(t.tela->get_app_button()->get_text(), UiLocale::text("UPDATER_GET_APP"));

    // A retry's status leaves the result's buttons as they are.
    t.tela->set_status("UPDATER_CHECKING");
    EXPECT_TRUE(t.visivel(t.tela->get_app_button()));
    t.tree.step(0.1);  // laid out

    // The signal carries the address given to the last show_result. Comparing the whole list also
    // proves that one click emits once.
    t.clicar(*t.tela->get_app_button());
    EXPECT_EQ(enderecos, std::vector<std::string>{"https://quorim.test/app"});
    t.clicar(*t.tela->retry_button());
    EXPECT_EQ(retries, 1);
    t.clicar(*t.tela->continue_button());
    EXPECT_EQ(continues, 1);

    t.tela->show_ready("UPDATER_CURRENT");
    EXPECT_EQ(t.tela->status_label()->get_text(), UiLocale::text("UPDATER_CURRENT"));
    EXPECT_FALSE(t.visivel(t.tela->retry_button()));
    EXPECT_FALSE(t.visivel(t.tela->continue_button()));
    EXPECT_FALSE(t.visivel(t.tela->get_app_button()));
    EXPECT_FALSE(t.visivel(t.tela->progress_bar()));
}

TEST(UpdateGate, pictures_at_both_window_sizes) {
    for (const engine::Vector2i tamanho : {engine::Vector2i{800, 600}, engine::Vector2i{1280, 720}}) {
        SCOPED_TRACE(tamanho.x);
        // A new screen for each size, so the first picture shows the state it is built in.
        TelaDeAtualizacao t(tamanho);
        t.fotografar("update_checking.png");
        t.tela->set_status("UPDATER_DOWNLOADING", 1048576, 2097152);
        t.fotografar("update_downloading.png");
        t.tela->show_result("UPDATER_APP_UPDATE_REQUIRED", false, "https://quorim.test/app");
        t.fotografar("update_result.png");
        // Everything inside the panel, the buttons side by side.
        const engine::Rect2 retry = t.tela->retry_button()->get_global_rect();
        const engine::Rect2 app = t.tela->get_app_button()->get_global_rect();
        // The last picture stepped the tree after show_result, so these rectangles are current.
        // Touching edges are allowed, overlapping ones are not.
        EXPECT_LE(retry.end().x, app.position.x);
        EXPECT_GE(retry.size.x, 112);
        EXPECT_GE(retry.size.y, 42);
    }
}

}  // namespace
