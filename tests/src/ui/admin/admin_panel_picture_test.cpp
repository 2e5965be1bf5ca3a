// The administration window drawn in a hidden software window at the two
// screen sizes the game is checked at, for a person to look at: the
// dashboard, a confirmation, a players search with its result buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/pixel_buffer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "src/ui/ui_kit.hpp"
#include "tests/src/ui/admin/sala_do_painel.hpp"

namespace {

using engine::Variant;

// Each run replays one short session at one window size and saves three pictures. Apart from the
// size bounds and the open dialog nothing about the look is asserted, so a wrong layout inside the
// window shows only in the images.
class FotosDoPainel : public sala_do_painel::SalaDoPainel {
protected:
    // The last argument 0 keeps a driver already set in the environment, so a person can still
    // choose a real one.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 0); }

    // Draws the tree into a window of `tamanho` and keeps it as `nome`_WxH.png.
    void fotografar(engine::Window& janela, const std::string& nome, engine::Vector2i tamanho) {
        tree.step(0.05);
        engine::Renderer& r = janela.renderer();
        r.draw_tree(tree);
        std::string erro;
        auto quadro = r.read_pixels(&erro);
        // A failed assertion leaves only this helper; the caller goes on to its next picture.
        ASSERT_TRUE(quadro) << erro;
        // "dashboard" at 800 by 600 becomes admin_panel/dashboard_800x600.png, so the two sizes
        // never overwrite each other.
        const std::filesystem::path saida = std::filesystem::path(QUORIM_TEST_OUTPUT_DIR) / "admin_panel" /
                                            (nome + "_" + std::to_string(tamanho.x) + "x" +
                                             std::to_string(tamanho.y) + ".png");
        std::filesystem::create_directories(saida.parent_path());
        EXPECT_TRUE(engine::save_png(*quadro, saida, &erro)) << erro;
    }

    void fotos(engine::Vector2i tamanho) {
        engine::Window::Settings ajustes;
        ajustes.size = tamanho;
        ajustes.software = true;
        ajustes.hidden = true;
        ajustes.vsync = false;
        std::string erro;
        std::unique_ptr<engine::Window> janela = engine::Window::create(ajustes, fs, &erro);
        // Returns before the null window could be dereferenced below.
        ASSERT_TRUE(janela) << erro;
        engine::attach_sdl_platform(*gui, janela->renderer());
        UiKit::load_fonts(gui->text_measure());
        gui->set_theme(UiKit::game_theme());
        gui->set_viewport_size({static_cast<double>(tamanho.x), static_cast<double>(tamanho.y)});

        chega(abertura());
        fotografar(*janela, "dashboard", tamanho);
        // Every control inside the window.
        const engine::Rect2 janela_do_painel = painel()->get_global_rect();
        // end() is the corner opposite the position, so a window at x 100 and 600 wide ends at
        // 700, within 800.
        EXPECT_LE(janela_do_painel.end().x, tamanho.x);
        EXPECT_LE(janela_do_painel.end().y, tamanho.y);

        painel()->show_page("Monsters");
        clicar("Kill · morte normal / XP / loot");
        // An answer carrying a confirm token is what opens the dialog; the click on Kill alone
        // does not.
        chega(Variant::parse(R"({"o_que": "admin", "ok": false, "confirm": "tok",
            "message": "Confirme a operação perigosa: kill. Reenvie com o token em até 30 segundos."})"));
        ASSERT_TRUE(painel()->dialog()->is_open());
        fotografar(*janela, "confirmation", tamanho);
        // Closed here so that it does not cover the players picture.
        painel()->dialog()->cancel();

        painel()->show_page("Players");
        digitar(campo("query"), "a");
        clicar("Pesquisar (máximo 100)");
        chega(Variant::parse(R"({"o_que": "admin", "ok": true, "players": [
            {"name": "Ada", "level": 17, "online": true, "character_id": 1, "account_id": 1, "map": "mundo"},
            {"name": "Bia", "level": 3, "online": true, "character_id": 2, "account_id": 2, "map": "mundo"},
            {"name": "Caio", "level": 41, "online": false, "character_id": 3, "account_id": 3}]})"));
        // The button's text is built from Bia's row, so it must change together with the JSON
        // above.
        clicar("Bia · Lv.3 · Online");
        fotografar(*janela, "players", tamanho);
    }
};

TEST_F(FotosDoPainel, at_800_by_600) { fotos({800, 600}); }
TEST_F(FotosDoPainel, at_1280_by_720) { fotos({1280, 720}); }

}  // namespace
