/*
 * Holds the window, the tree and the fakes a drawing test needs, built in the order they depend on
 * each other and taken down in reverse. The constructor leaves Main one frame old; desenhar then
 * takes the view from vista, draws the tree and reads the pixels back. UiLocale is shared by the
 * process and points at this object's fs, so keep only one of these alive at a time.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/window.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/entities/components/imagens.hpp"
#include "src/main/main.hpp"
#include "src/main/singletons.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/support/temp_folder.hpp"

// The solo game as the program starts it, in an offscreen window of `tela`
// pixels over the build's game data, with a temporary user folder; `desenhar`
// draws a frame through the camera and keeps it in the test output.
class JogoNaTela {
public:
    explicit JogoNaTela(engine::Vector2i tela) : _tela(tela) {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        os.user_data = pasta.path();
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        janela = engine::testing::janela_de_teste(tela, fs, &erro);
        // Without a window, tree and main stay null and erro is there for the reason. Check janela
        // before calling desenhar, which uses it unconditionally.
        if (!janela) {
            return;
        }
        engine::Renderer& r = janela->renderer();
        tree = std::make_unique<engine::SceneTree>();
        tree->set_os(os);
        tree->set_game_fs(fs);
        // Scenes and singletons, Imagens among them, are in place before Main is added, so its
        // first step can already find them.
        Singletons::registrar_cenas(tree->scene_registry());
        Singletons::criar(*tree, false);
        // The loader keeps a reference to the window's renderer, so the tree must not outlive
        // janela.
        tree->add_singleton(std::make_unique<Imagens>([&r](std::string_view p) { return r.images().get(p); }));
        main = tree->get_root()->add_child(std::make_unique<Main>(Estrada::SOZINHO));
        tree->step(1.0 / 60);
    }
    ~JogoNaTela() {
        // The tree goes first, while the renderer, fs and the locale's texts it may still use are
        // alive.
        tree.reset();
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    JogoNaTela(const JogoNaTela&) = delete;
    JogoNaTela& operator=(const JogoNaTela&) = delete;

    // The view the camera gives now, its smoothing settled.
    engine::Transform2D vista() {
        engine::Camera2D* camera = main ? main->camera() : nullptr;
        if (!camera) {
            return {};
        }
        camera->set_viewport_size({static_cast<double>(_tela.x), static_cast<double>(_tela.y)});
        camera->reset_smoothing();
        return camera->get_canvas_transform();
    }
    // Gives no value if the pixels cannot be read or the PNG cannot be saved, with erro passed
    // along for the reason. It does not step the tree, so two calls in a row draw the same moment
    // of the game.
    std::optional<engine::PixelBuffer> desenhar(const std::string& arquivo) {
        engine::Renderer& r = janela->renderer();
        r.set_view_transform(vista());
        r.draw_tree(*tree);
        auto quadro = r.read_pixels(&erro);
        if (quadro) {
            const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
            std::filesystem::create_directories(saida);
            if (!engine::save_png(*quadro, saida / arquivo, &erro)) {
                return std::nullopt;
            }
        }
        return quadro;
    }

    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    std::string erro;
    std::unique_ptr<engine::Window> janela;
    std::unique_ptr<engine::SceneTree> tree;
    // Owned by the tree and null if the window failed.
    Main* main = nullptr;

private:
    engine::Vector2i _tela;
};
