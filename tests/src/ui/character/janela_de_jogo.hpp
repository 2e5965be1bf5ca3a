#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/translation_server.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/render/image_store.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/font_text_measure.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "engine/ui/gui.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_registry.hpp"
#include "src/game_state/game_state.hpp"
#include "src/main/main.hpp"
#include "src/ui/ui_kit.hpp"
#include "tests/src/main/partida.hpp"

namespace teste {

// The solo game with its interface: a `Gui` on the tree's input at a screen
// of `tela`, the main scene started and its windows bound to the mage. Every
// key and click goes in through the input hub, as a player's would.
struct JanelaDeJogo {
    // With `desenhar`, a hidden window of that size draws the game, and the
    // interface measures its texts with the window's fonts in the kit's faces.
    explicit JanelaDeJogo(engine::Vector2 tela = {1280, 720}, std::string_view classe = "mage", bool desenhar = false) {
        engine::TranslationServer::set_locale("en");
        if (desenhar) {
            desenhando = p.abrir_janela({static_cast<int>(tela.x), static_cast<int>(tela.y)});
        }
        gui = p.tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui->attach(p.hub->router());
        gui->set_viewport_size(tela);
        if (desenhando) {
            gui->set_text_measure(std::make_shared<engine::FontTextMeasure>(p.janela->renderer().fonts()));
            UiKit::load_fonts(gui->text_measure());
        }
        gui->set_theme(UiKit::game_theme());
        if (GameState* estado = GameState::de(*p.tree.get_root())) {
            estado->selected_class = Definitions::of(p.tree).items().character_class(classe);
        }
        main = p.comecar(Estrada::SOZINHO);
        jogador = main->jogador();
        p.passos(1);
    }

    // A press and a release of the first binding of `acao`; true when the
    // press was taken by someone.
    bool acao(std::string_view nome) {
        const std::vector<engine::InputEvent> ligacoes = p.hub->map().action_get_events(nome);
        if (ligacoes.empty()) {
            return false;
        }
        engine::InputEvent e = ligacoes.front();
        e.pressed = true;
        const bool tomado = p.hub->feed(e);
        e.pressed = false;
        p.hub->feed(e);
        return tomado;
    }
    static engine::Vector2 centro(const engine::Control& c) {
        const engine::Rect2 r = c.get_global_rect();
        return r.position + r.size / 2.0;
    }
    void mover(engine::Vector2 para) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::MOUSE_MOTION;
        e.position = para;
        p.hub->feed(e);
    }
    void apertar(engine::Vector2 em, engine::MouseButton b = engine::MouseButton::LEFT) {
        mover(em);
        p.hub->feed(engine::InputEvent::mouse_button(b, true, em));
    }
    void soltar(engine::Vector2 em, engine::MouseButton b = engine::MouseButton::LEFT) {
        p.hub->feed(engine::InputEvent::mouse_button(b, false, em));
    }
    void clicar(const engine::Control& c, engine::MouseButton b = engine::MouseButton::LEFT) {
        apertar(centro(c), b);
        soltar(centro(c), b);
    }
    // A drag with the left button from `de` to `para`, in steps past the threshold.
    void arrastar(const engine::Control& de, const engine::Control& para) {
        const engine::Vector2 a = centro(de);
        const engine::Vector2 b = centro(para);
        apertar(a);
        mover(a + engine::Vector2{engine::Gui::DRAG_THRESHOLD + 2.0, 0.0});
        mover(b);
        soltar(b);
    }
    // Frames of the real length, so deferred calls and timers run.
    void quadros(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            p.tree.step(dt);
        }
    }

    // The picture of what the window shows now, under `nome` in the test output.
    bool foto(const std::string& nome, std::string* erro) {
        if (!desenhando) {
            *erro = "no window";
            return false;
        }
        engine::Renderer& r = p.janela->renderer();
        if (engine::Camera2D* camera = main->camera()) {
            const engine::Vector2 tela = gui->get_viewport_size();
            camera->set_viewport_size(tela);
            camera->reset_smoothing();
            r.set_view_transform(camera->get_canvas_transform());
        }
        r.draw_tree(p.tree);
        auto quadro = r.read_pixels(erro);
        if (!quadro) {
            return false;
        }
        const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(saida);
        return engine::save_png(*quadro, saida / (nome + ".png"), erro);
    }

    Partida p;
    bool desenhando = false;
    engine::Gui* gui = nullptr;
    Main* main = nullptr;
    Player* jogador = nullptr;
};

}  // namespace teste
