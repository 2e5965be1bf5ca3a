/*
 * Opens the settings window over a small client and works it with raw input events, checking the
 * volumes, the full-screen switch, what is saved on closing and what the window keeps from the
 * screen beneath. Events go from the input hub through its router to the interface, so hit testing
 * and focus take part. Sound goes to a silent device that counts what it plays, and full-screen
 * changes go to a recorder. A last test draws the window over the running game and saves a picture
 * at two sizes.
 */
#include "src/ui/config/config_panel.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_server.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/os/config_file.hpp"
#include "engine/os/files.hpp"
#include "engine/render/image_store.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "engine/world2d/camera_2d.hpp"
#include "src/audio_director/audio_director.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/ui_kit.hpp"
#include "tests/src/main/partida.hpp"

namespace {

using engine::InputEvent;
using engine::Vector2;

// A client before the game: the settings started over the test's user
// folder, the audio server on the silent device, the interface on the
// input road, and a screen with a button under the window.
struct Tela {
    // With `janela` false no real window is opened and text is measured without the SDL fonts;
    // with it true, a test must check `abriu` before drawing.
    explicit Tela(engine::Vector2i tamanho = {800, 600}, bool janela = false) {
        if (janela) {
            abriu = p.abrir_janela(tamanho);
        }
        // The raw pointer is taken before the audio server becomes the owner, so that tests can
        // still count the sounds played.
        auto dispositivo = std::make_unique<engine::SilentAudio>();
        silencio = dispositivo.get();
        p.tree.add_singleton(std::make_unique<engine::AudioServer>(std::move(dispositivo), p.fs));
        settings = Settings::de(*p.tree.get_root());
        Settings::Plataforma plataforma;
        // Records the requests for full screen and does not carry them out, so the tests do not
        // change the real display.
        plataforma.video.tela_cheia = [this](bool c) { cheia.push_back(c); };
        plataforma.nome_da_tecla = engine::scancode_name;
        settings->iniciar(p.os, plataforma);
        gui = p.tree.add_singleton(std::make_unique<engine::Gui>());
        gui->attach(p.hub->router());
        if (janela && abriu) {
            engine::attach_sdl_platform(*gui, p.janela->renderer());
            UiKit::load_fonts(gui->text_measure());
        }
        gui->set_theme(UiKit::game_theme());
        gui->set_viewport_size({static_cast<double>(tamanho.x), static_cast<double>(tamanho.y)});
        tela = p.tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Tela", 40));
        // A button over the whole screen that counts its clicks. Any click the settings window
        // lets through shows up in `cliques_embaixo`.
        auto fundo = UiKit::action_button("TEXT_CLOSE", [this] { ++cliques_embaixo; });
        fundo->set_anchors_and_offsets_preset(engine::Control::LayoutPreset::FULL_RECT);
        tela->add_child(std::move(fundo));
        EventBus::de(*p.tree.get_root())->ui_modal_changed.connect([this](bool aberto) { avisos.push_back(aberto); });
    }
    // The locale is set through a static call and outlives this tree, so it is put back here for
    // the tests that follow.
    ~Tela() { engine::TranslationServer::set_locale("en"); }

    // The step lets the window be laid out, which the tests need before they aim at its controls.
    // The layer owns the window, so the pointer must not be used once the window has closed and a
    // frame has ended.
    ConfigPanel* abrir() {
        ConfigPanel* c = tela->add_child(std::make_unique<ConfigPanel>());
        p.tree.step(0.05);
        return c;
    }
    void clicar(Vector2 em) {
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, em));
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, em));
    }
    // Presses the slider's grabber where it stands, drags it to `valor` and lets go.
    void arrastar(engine::HSlider& s, double valor) {
        const engine::Rect2 r = s.get_global_rect();
        const double pegador = s.get_theme_constant("grabber_size");
        // The grabber's centre travels the width less one grabber, starting half a grabber in. For
        // a slider 200 wide with a grabber of 20, value 0.5 lies at 10 + 0.5 * 180 = 100 from the
        // left edge.
        const auto x = [&](double v) { return r.position.x + pegador / 2.0 + v * (r.size.x - pegador); };
        const double y = r.position.y + r.size.y / 2.0;
        // Pressing exactly where the grabber stands keeps the press from changing the value, so a
        // drag makes a single change, at the motion event. The test that counts one click for one
        // change rests on this.
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, true, {x(s.get_value()), y}));
        InputEvent mover;
        mover.type = InputEvent::Type::MOUSE_MOTION;
        mover.position = {x(valor), y};
        p.hub->feed(mover);
        p.hub->feed(InputEvent::mouse_button(engine::MouseButton::LEFT, false, mover.position));
        p.tree.step(0.05);
    }
    bool mudo(const char* bus) const {
        auto* audio = p.tree.get_singleton_as<engine::AudioServer>(engine::AudioServer::NAME);
        return audio->is_bus_mute(audio->get_bus_index(bus));
    }
    bool arquivo_existe() const { return engine::files::exists(p.pasta.path() / Settings::ARQUIVO); }

    teste::Partida p;
    bool abriu = false;
    engine::SilentAudio* silencio = nullptr;
    Settings* settings = nullptr;
    engine::Gui* gui = nullptr;
    engine::CanvasLayer* tela = nullptr;
    // Holds the requested states in the order they came, so a repeated request would show as an
    // extra entry.
    std::vector<bool> cheia;
    std::vector<bool> avisos;
    int cliques_embaixo = 0;
};

// Takes Master down to zero and up again, then compares the three sliders for sound. Zero has to
// change both the text and the bus: the label reads as muted and the bus is really muted, until
// 0.05 undoes both.
TEST(ConfigPanel, sliders_set_the_volumes_and_click_except_the_music) {
    Tela t;
    ConfigPanel* c = t.abrir();
    EXPECT_EQ(c->get_layer(), ConfigPanel::CAMADA);
    EXPECT_EQ(t.avisos, std::vector<bool>{true});
    EXPECT_EQ(c->valor("Master")->get_text(), "15%");

    t.p.os.manual_clock.advance_ms(100);
    int antes = t.silencio->plays();
    t.arrastar(*c->slider("Master"), 0.0);
    EXPECT_DOUBLE_EQ(t.settings->volumes.at("Master"), 0.0);
    EXPECT_EQ(c->valor("Master")->get_text(), "TEXT_MUTED");
    EXPECT_TRUE(t.mudo("Master"));
    EXPECT_EQ(t.silencio->plays() - antes, 1) << "one click for the one change";

    t.p.os.manual_clock.advance_ms(100);
    t.arrastar(*c->slider("Master"), 0.05);
    EXPECT_NEAR(t.settings->volumes.at("Master"), 0.05, 1e-9);
    EXPECT_EQ(c->valor("Master")->get_text(), "5%");
    EXPECT_FALSE(t.mudo("Master"));

    struct Caso {
        const char* bus;
        bool clica;
    };
    // The expectation works in both directions: effects and Master must take a new voice and play
    // something, while the music slider must leave the voice and the play count as they were.
    for (const Caso caso : {Caso{"SFX", true}, Caso{"Master", true}, Caso{"Musica", false}}) {
        SCOPED_TRACE(caso.bus);
        t.p.os.manual_clock.advance_ms(100);
        const int voz = AudioDirector::de(*c)->proxima_voz();
        antes = t.silencio->plays();
        t.arrastar(*c->slider(caso.bus), 0.5);
        EXPECT_NEAR(t.settings->volumes.at(caso.bus), 0.5, 1e-9);
        EXPECT_EQ(AudioDirector::de(*c)->proxima_voz() != voz, caso.clica);
        EXPECT_EQ(t.silencio->plays() > antes, caso.clica);
    }
    EXPECT_FALSE(t.arquivo_existe()) << "nothing is saved before the window closes";
}

TEST(ConfigPanel, the_switch_sets_full_screen_at_once) {
    Tela t;
    ConfigPanel* c = t.abrir();
    ASSERT_NE(c->tela_cheia(), nullptr);
    EXPECT_FALSE(c->tela_cheia()->is_pressed());
    // Drops what was recorded while the settings started and the window opened, so the list holds
    // the result of this one click.
    t.cheia.clear();
    t.clicar(c->tela_cheia()->get_global_rect().center());
    EXPECT_TRUE(t.settings->tela_cheia);
    EXPECT_EQ(t.cheia, std::vector<bool>{true});
    EXPECT_EQ(t.cliques_embaixo, 0);
}

// Each way of closing gets a fresh `Tela`, so the counts and the list of notices start empty and
// the second round cannot pass on the first one's results.
TEST(ConfigPanel, both_ways_of_closing_save_and_tell) {
    for (const bool pelo_botao : {true, false}) {
        SCOPED_TRACE(pelo_botao);
        Tela t;
        ConfigPanel* c = t.abrir();
        int fechados = 0;
        c->fechado.connect([&] { ++fechados; });
        t.p.os.manual_clock.advance_ms(100);
        // Moved and brought back to the default: still the user's own.
        t.arrastar(*c->slider("SFX"), 0.5);
        t.arrastar(*c->slider("SFX"), 0.2);
        if (pelo_botao) {
            auto* botao = dynamic_cast<engine::Button*>(c->find_child("ActionButton"));
            ASSERT_NE(botao, nullptr);
            t.clicar(botao->get_global_rect().center());
        } else {
            // The key is fed to the hub and not to the window. A true result means it was
            // consumed, so nothing behind the window would act on the same press.
            EXPECT_TRUE(t.p.hub->feed(InputEvent::key(SDL_SCANCODE_ESCAPE))) << "the cancel key is taken";
        }
        EXPECT_EQ(fechados, 1);
        EXPECT_EQ(t.avisos, (std::vector<bool>{true, false}));
        ASSERT_TRUE(t.arquivo_existe());
        engine::ConfigFile cfg;
        ASSERT_TRUE(cfg.load(t.p.pasta.path() / Settings::ARQUIVO));
        EXPECT_TRUE(cfg.has_section("audio"));
        // The node is still in the tree right after closing, so a frame has to end before its
        // absence can be checked.
        t.p.tree.step(0.05);
        EXPECT_EQ(t.tela->get_node_or_null(ConfigPanel::NOME), nullptr) << "freed at the end of the frame";
        EXPECT_EQ(t.cliques_embaixo, 0);
    }
}

TEST(ConfigPanel, a_click_beneath_the_shade_reaches_nothing) {
    Tela t;
    ConfigPanel* c = t.abrir();
    t.clicar({5, 5});
    EXPECT_EQ(t.cliques_embaixo, 0);
    EXPECT_NE(t.tela->get_node_or_null(ConfigPanel::NOME), nullptr);
    // Closed by a direct call, followed by a step so that the node is gone. The same point that
    // was blocked before must now reach the button below, which shows it was the window that
    // stopped the first click.
    c->fechar_tela();
    t.p.tree.step(0.05);
    t.clicar({5, 5});
    EXPECT_EQ(t.cliques_embaixo, 1) << "the screen takes clicks again once the window is gone";
}

TEST(ConfigPanelPicture, over_the_town_in_portuguese) {
    for (const engine::Vector2i tamanho : {engine::Vector2i{800, 600}, engine::Vector2i{1280, 720}}) {
        SCOPED_TRACE(tamanho.x);
        Tela t(tamanho, true);
        ASSERT_TRUE(t.abriu) << t.p.erro;
        ASSERT_TRUE(t.settings->definir_idioma("pt_BR"));
        Main* m = t.p.comecar(Estrada::SOZINHO);
        // Child 0 is the full-screen button made by `Tela`. It would cover the town in the
        // picture, so it is removed and a frame is run to free it.
        t.tela->get_child(0)->queue_free();
        t.p.tree.step(0.05);
        // Added to the game's own interface and not to the test's layer, so the picture shows the
        // window where the game is drawn beneath it.
        ConfigPanel* c = m->ui()->add_child(std::make_unique<ConfigPanel>());
        t.p.tree.step(0.3);
        engine::Camera2D* camera = m->camera();
        // The camera is told the picture's size and then moved to its goal at once. Otherwise the
        // transform read below could belong to a view still gliding into place.
        camera->set_viewport_size({static_cast<double>(tamanho.x), static_cast<double>(tamanho.y)});
        camera->reset_smoothing();
        engine::Renderer& r = t.p.janela->renderer();
        r.set_view_transform(camera->get_canvas_transform());
        r.draw_tree(t.p.tree);
        std::string erro;
        auto quadro = r.read_pixels(&erro);
        ASSERT_TRUE(quadro) << erro;
        const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(saida);
        const char* nome = tamanho.x == 800 ? "config_panel.png" : "config_panel_1280.png";
        EXPECT_TRUE(engine::save_png(*quadro, saida / nome, &erro)) << erro;
        // Every label inside the frame.
        const engine::Rect2 quadro_da_janela =
            dynamic_cast<engine::Control*>(c->find_child("Frame"))->get_global_rect();
        // Checked in Portuguese at both sizes, with the real fonts loaded, so a value label that
        // runs past the frame's edge fails here and not just in the eye of whoever looks at the
        // picture.
        for (const char* bus : Settings::BARRAMENTOS) {
            EXPECT_TRUE(quadro_da_janela.encloses(c->valor(bus)->get_global_rect())) << bus;
        }
        EXPECT_GE(quadro_da_janela.size.x, ConfigPanel::LARGURA_MINIMA);
    }
}

}  // namespace
