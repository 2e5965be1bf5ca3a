// The settings page of the character window in the solo game, pressed with
// real clicks and keys through the input hub, and its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/translation_server.hpp"
#include "engine/os/config_file.hpp"
#include "engine/input/sdl_input.hpp"
#include "engine/os/files.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "src/core/acoes.hpp"
#include "src/core/papel.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/settings/settings.hpp"
#include "src/ui/character/character_panel.hpp"
#include "src/ui/character/outfit_editor.hpp"
#include "src/ui/config/config_panel.hpp"
#include "src/ui/hud/hud.hpp"
#include "src/ui/hud/hud_layout.hpp"
#include "src/ui/hud/mini_map.hpp"
#include "src/ui/hud/party_panel.hpp"
#include "tests/src/ui/character/janela_de_jogo.hpp"

namespace {

using engine::InputEvent;
using engine::MouseButton;
using engine::Variant;

// Physical keys as the platform numbers them.
constexpr int ESCAPE = 41;
// The same number is found in the stored form of a binding: F5 is kept as "tecla:62".
constexpr int F5 = 62;
// As the inventory's default it is stored as "tecla:12", which the restore test looks for.
constexpr int TECLA_I = 12;  // the inventory's
constexpr int TECLA_W = 26;  // a walk key, kept by the game
constexpr int TECLA_M = 16;  // the map's own

// Starts the settings a second time over the finished game, with the test's own folder and a fake
// display, and gives the tests helpers that find and press the page's controls.
class PaginaDeConfig : public ::testing::Test {
protected:
    explicit PaginaDeConfig(engine::Vector2 tela = {1280, 720}, bool desenhar = false) : j(tela, "mage", desenhar) {
        painel = j.main->painel_do_personagem();
        settings = Settings::de(*j.main);
        // The settings as the program starts them, on the test's user folder,
        // with a display whose video calls are written down.
        Settings::Plataforma plataforma;
        // Each callback appends one short text, such as "janela", "1280x720" or "144 fps". The
        // tests compare the whole list, so the order of the calls and any call too many count as
        // well.
        plataforma.video.tela_cheia = [this](bool c) { feito.push_back(c ? "cheia" : "janela"); };
        plataforma.video.tamanho = [this](engine::Vector2i t) {
            feito.push_back(std::to_string(t.x) + "x" + std::to_string(t.y));
        };
        plataforma.video.vsync = [this](bool v) { feito.push_back(v ? "vsync" : "sem vsync"); };
        plataforma.video.limite_fps = [this](int f) { feito.push_back(std::to_string(f) + " fps"); };
        // Names the keys for the page's texts, so that scancode 62 is shown as "F5".
        plataforma.nome_da_tecla = engine::scancode_name;
        settings->iniciar(j.p.os, plataforma);
        // The locale is set before the rebuild because the window was built along with the game,
        // before these settings started. The rebuild draws its texts and controls again from both.
        engine::TranslationServer::set_locale("en");
        painel->_rebuild_language();
        j.quadros(1);
        // Starting the settings can already call the display. Those calls are dropped, so a test's
        // list begins with what the test does.
        feito.clear();
    }

    // Opens the window on the settings page and presses the category's button, given by its
    // translation key. The frames between let the page take its place before it is clicked, and
    // let the category show before a test uses it.
    void abrir(const char* categoria) {
        painel->abrir_em(CharacterPanel::ABA_CONFIG);
        j.quadros(2);
        j.clicar(*painel->botao_de_config(categoria));
        j.quadros(2);
    }
    // Searches the settings page that stands now, by node name, and gives null both for a missing
    // node and for one of another type. A rebuild replaces the page, so a result kept from before
    // must not be used after it.
    template <class T = engine::Control>
    T* achar(const std::string& nome) const {
        return dynamic_cast<T*>(painel->pagina(CharacterPanel::ABA_CONFIG)->find_child(nome));
    }
    // Opens the list and clicks its item `indice`, as a person picks it; no
    // frame runs after the click.
    void escolher(engine::OptionButton& lista, int indice) {
        j.quadros(1);  // an earlier list's menu is gone
        j.clicar(lista);
        engine::PopupMenu* menu = lista.get_open_popup();
        // An assertion in a helper ends only the helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_NE(menu, nullptr);
        // Probes the menu down its middle, 2 pixels at a time, until the wanted item answers, then
        // clicks 4 pixels below that point so as to be inside the row and not on its edge.
        for (double y = 0; y < menu->get_size().y; y += 2) {
            if (menu->get_item_at({menu->get_size().x * 0.5, y}) == indice) {
                const engine::Vector2 onde = menu->get_global_position() + engine::Vector2{menu->get_size().x * 0.5, y + 4};
                j.apertar(onde);
                j.soltar(onde);
                return;
            }
        }
        FAIL() << "no row for item " << indice;
    }

    std::vector<std::string> feito;  // the video calls, first so that it outlives the game
    teste::JanelaDeJogo j;
    CharacterPanel* painel = nullptr;
    Settings* settings = nullptr;
};

// Each case starts a capture on the map's key, feeds one press and checks the message, the stored
// binding and whether the capture is still waiting. A refused key ends the capture; the wheel and
// a repeat do not.
TEST_F(PaginaDeConfig, the_capture_binds_refuses_or_ignores_each_kind_of_press) {
    // A press and its release.
    const auto tecla = [](int codigo, bool echo = false) {
        // Only the press can carry the repeat mark. The release always follows, so a capture that
        // acted on releases would be caught too.
        return std::vector<InputEvent>{InputEvent::key(codigo, true, echo), InputEvent::key(codigo, false)};
    };
    const auto botao = [](MouseButton b) {
        const engine::Vector2 canto{5, 5};  // anywhere: the capture takes any press
        return std::vector<InputEvent>{InputEvent::mouse_button(b, true, canto), InputEvent::mouse_button(b, false, canto)};
    };
    struct Caso {
        const char* nome;
        std::vector<InputEvent> eventos;
        std::string mensagem;
        std::string atalho;  // of the map's action afterwards
        // False when the press ended the capture, whether by binding, by refusing or by
        // cancelling.
        bool ainda_capturando;
    };
    // The map's default in stored form, "tecla:16". The cases that bind nothing must leave exactly
    // this.
    const std::string mapa = "tecla:" + std::to_string(TECLA_M);
    const Caso casos[] = {
        {"Escape cancels", tecla(ESCAPE), "Binding unchanged.", mapa, false},
        {"a free key binds", tecla(F5), "Map is now F5.", "tecla:62", false},
        {"the wheel is refused and the capture goes on", botao(MouseButton::WHEEL_DOWN),
         "The mouse wheel cannot be bound here.", mapa, true},
        {"a repeat is not a press", tecla(F5, true), "Press a key or mouse button. Esc cancels.", mapa, true},
        {"a key in use is refused", tecla(TECLA_I), "I is already used by Backpack.", mapa, false},
        {"a reserved key is refused", tecla(TECLA_W), "W is reserved for the game.", mapa, false},
        {"a side button binds", botao(MouseButton::XBUTTON1), "Map is now Mouse 8.", "mouse:8", false},
        {"the left button is the walk's", botao(MouseButton::LEFT), "Left mouse button is reserved for the game.", mapa,
         false},
    };
    abrir("TEXT_CONTROLS");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases change the real settings, so each begins from the defaults. The settings are
        // changed outside the page here, hence the redraw, and the "M" asserted below shows that
        // both worked.
        settings->restaurar_atalho();
        painel->_redesenhar_teclas();
        engine::Button* b = painel->botao_de_tecla(Acoes::TOGGLE_MAP);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->get_text(), "M");
        // The click is a press and a release of the left button, which the capture would refuse as
        // reserved. It has to begin listening only after this click is over.
        j.clicar(*b);
        ASSERT_EQ(painel->esperando_tecla(), Acoes::TOGGLE_MAP) << "the release of the click does not end it";
        EXPECT_EQ(b->get_text(), "Press a key...");
        for (const InputEvent& e : c.eventos) {
            j.p.hub->feed(e);
        }
        EXPECT_EQ(painel->mensagem(), c.mensagem);
        EXPECT_EQ(settings->atalho_de(Acoes::TOGGLE_MAP), c.atalho);
        // An empty action name means that no capture is running.
        EXPECT_EQ(painel->esperando_tecla().empty(), !c.ainda_capturando);
        // After the wheel or a repeat the capture must be alive and not merely marked as such, so
        // F5 is pressed and has to bind.
        if (c.ainda_capturando) {
            // The next key still binds.
            for (const InputEvent& e : tecla(F5)) {
                j.p.hub->feed(e);
            }
            EXPECT_EQ(settings->atalho_de(Acoes::TOGGLE_MAP), "tecla:62");
            EXPECT_TRUE(painel->esperando_tecla().empty());
        }
        // Whatever the outcome, the button goes back from its prompt to the name of the stored
        // binding: "M" after a refusal, "F5" or "Mouse 8" after a binding.
        EXPECT_EQ(b->get_text(), settings->nome_do_atalho(settings->atalho_de(Acoes::TOGGLE_MAP)));
        // What the button shows is the action's key for the game.
        const InputEvent no_mapa = j.p.hub->map().action_get_events(Acoes::TOGGLE_MAP).front();
        EXPECT_EQ(no_mapa.type == InputEvent::Type::KEY ? Settings::compor(Settings::Tipo::TECLA, no_mapa.scancode)
                                                        : Settings::compor(Settings::Tipo::MOUSE,
                                                                           static_cast<int>(no_mapa.button)),
                  settings->atalho_de(Acoes::TOGGLE_MAP));
        EXPECT_TRUE(painel->is_visible()) << "no press of the capture reaches the window's own keys";
    }
}

TEST_F(PaginaDeConfig, a_capture_ends_on_a_category_change_a_restore_and_a_hide) {
    abrir("TEXT_CONTROLS");
    engine::Button* b = painel->botao_de_tecla(Acoes::TOGGLE_MAP);
    // Starts a capture and checks that it runs, so that the checks for its end cannot pass because
    // it never began.
    const auto capturar = [&] {
        j.clicar(*b);
        ASSERT_EQ(painel->esperando_tecla(), Acoes::TOGGLE_MAP);
    };
    capturar();
    // Leaving the category ends the capture without binding anything, and the button has its old
    // name again.
    painel->_select_config("TEXT_AUDIO");
    EXPECT_TRUE(painel->esperando_tecla().empty());
    EXPECT_EQ(b->get_text(), "M");
    EXPECT_TRUE(painel->pagina_de_config("TEXT_AUDIO")->is_visible());
    EXPECT_FALSE(painel->pagina_de_config("TEXT_CONTROLS")->is_visible());

    // A gamepad's cancel is not the capture's: it closes the window, which ends it.
    j.p.hub->map().action_add_event(Acoes::UI_CANCEL, InputEvent::joypad_button(1));
    abrir("TEXT_CONTROLS");
    capturar();
    j.p.hub->feed(InputEvent::joypad_button(1, true));
    j.p.hub->feed(InputEvent::joypad_button(1, false));
    EXPECT_FALSE(painel->is_visible());
    EXPECT_TRUE(painel->esperando_tecla().empty());
    abrir("TEXT_CONTROLS");
    // The window was hidden and shown without a rebuild, so `b` is still the same button and must
    // have lost its prompt.
    EXPECT_EQ(b->get_text(), "M");

    // Restoring: every binding of the user's goes, and a running capture with it.
    ASSERT_EQ(settings->definir_atalho(std::string(Acoes::TOGGLE_INVENTORY), "mouse:9"), "");
    painel->_redesenhar_teclas();
    EXPECT_EQ(painel->botao_de_tecla(Acoes::TOGGLE_INVENTORY)->get_text(), "Mouse 9");
    j.clicar(*achar<engine::Button>("RestaurarTeclas"));
    EXPECT_EQ(painel->mensagem(), "Default bindings restored.");
    EXPECT_EQ(settings->atalho_de(Acoes::TOGGLE_INVENTORY), "tecla:12");
    EXPECT_EQ(painel->botao_de_tecla(Acoes::TOGGLE_INVENTORY)->get_text(), "I");
    capturar();
    // Called directly, because a capture takes any press and would swallow a click on the restore
    // button.
    painel->_restaurar_teclas();
    EXPECT_TRUE(painel->esperando_tecla().empty());
    EXPECT_EQ(b->get_text(), "M");
}

TEST_F(PaginaDeConfig, the_video_controls_store_their_choice_and_apply_it) {
    // The list shows the stored size, or item 0 for none and for one it lacks.
    struct Caso {
        engine::Vector2i guardado;
        int item;
    };
    // The list holds "Current" and then fixed sizes: 960 × 540 is item 1, 1600 × 900 item 3 and
    // 1920 × 1080 item 4. A stored size of 0 by 0 means none was chosen, and 1000 × 700 is in no
    // row, so both show item 0.
    for (const Caso& c : {Caso{{0, 0}, 0}, Caso{{1600, 900}, 3}, Caso{{1000, 700}, 0}, Caso{{960, 540}, 1}}) {
        SCOPED_TRACE(std::to_string(c.guardado.x) + "x" + std::to_string(c.guardado.y));
        settings->resolucao = c.guardado;
        // The field is written directly, so the page has to be built again before the list can
        // show it.
        painel->_rebuild_language();
        j.quadros(1);
        auto* lista = achar<engine::OptionButton>("Tamanhos");
        ASSERT_NE(lista, nullptr);
        EXPECT_EQ(lista->get_selected(), c.item);
        EXPECT_EQ(lista->get_item_text(0), "Current");
        EXPECT_EQ(lista->get_item_text(4), "1920 × 1080");
    }

    // With a size the list lacks, item 0 is the one shown. Choosing it must not replace 1000 × 700
    // with anything, nor touch the display.
    settings->resolucao = {1000, 700};
    painel->_rebuild_language();
    abrir("TEXT_GRAPHICS");
    feito.clear();
    escolher(*achar<engine::OptionButton>("Tamanhos"), 0);
    EXPECT_EQ(settings->resolucao, (engine::Vector2i{1000, 700})) << "item 0 keeps the size";
    EXPECT_TRUE(feito.empty());

    escolher(*achar<engine::OptionButton>("Tamanhos"), 2);
    EXPECT_EQ(settings->resolucao, (engine::Vector2i{1280, 720}));
    // One choice applies the whole video state and not just the size, in this order: window mode,
    // size, vsync and frame limit. The 0 is the limit still stored, as none has been chosen yet.
    EXPECT_EQ(feito, (std::vector<std::string>{"janela", "1280x720", "vsync", "0 fps"}));

    feito.clear();
    j.clicar(*achar("VSync"));
    EXPECT_FALSE(settings->vsync);
    escolher(*achar<engine::OptionButton>("LimitesDeFps"), 4);
    EXPECT_EQ(settings->limite_fps, 144);
    j.clicar(*achar("TelaCheia"));
    EXPECT_TRUE(settings->tela_cheia);
    // Three changes give eleven calls: four for vsync, four for the limit and three for full
    // screen, where no size is set. Each change also repeats what the ones before it stored.
    EXPECT_EQ(feito, (std::vector<std::string>{"janela", "1280x720", "sem vsync", "0 fps", "janela", "1280x720",
                                               "sem vsync", "144 fps", "cheia", "sem vsync", "144 fps"}));

    // They reach the file when the window hides.
    j.acao(Acoes::UI_CANCEL);
    ASSERT_FALSE(painel->is_visible());
    // The file is read with a config object of its own, so the checks see what is on disk and not
    // the settings in memory. The size is stored as an array of two numbers.
    engine::ConfigFile arquivo;
    ASSERT_TRUE(arquivo.load(j.p.os.user_data_dir() / Settings::ARQUIVO));
    EXPECT_EQ(arquivo.get_value("video", "resolucao"), Variant::array({1280, 720}));
    EXPECT_EQ(arquivo.get_value("video", "limite_fps"), Variant(144));
    EXPECT_EQ(arquivo.get_value("video", "vsync"), Variant(false));
    EXPECT_EQ(arquivo.get_value("video", "tela_cheia"), Variant(true));
}

TEST_F(PaginaDeConfig, volumes_toggles_and_the_general_page) {
    abrir("TEXT_AUDIO");
    auto* controle = achar("Volume_SFX");
    ASSERT_NE(controle, nullptr);
    auto* slider = dynamic_cast<engine::HSlider*>(controle->find_child("Slider"));
    // The percentage has no name to look for and is found by position: the second child of the
    // control's first child.
    auto* valor = dynamic_cast<engine::Label*>(controle->get_child(0)->get_child(1));
    EXPECT_EQ(valor->get_text(), "20%");
    // The far left is silence, shown as a number here.
    const engine::Rect2 r = slider->get_global_rect();
    // The click lands in the middle of the slider, so the volume should be near one half. The
    // margin leaves room for the exact pixel, and the label is compared with the value really
    // stored, not with "50%".
    j.clicar(*slider);
    EXPECT_NEAR(settings->volumes["SFX"], 0.5, 0.02);
    EXPECT_EQ(valor->get_text(), ConfigPanel::por_cento(settings->volumes["SFX"]));
    // One pixel in from the left edge, at half height. The volume must be exactly 0 there and not
    // just small.
    j.apertar({r.position.x + 1, r.position.y + r.size.y / 2});
    j.soltar({r.position.x + 1, r.position.y + r.size.y / 2});
    EXPECT_EQ(settings->volumes["SFX"], 0.0);
    EXPECT_EQ(valor->get_text(), "0%");

    abrir("TEXT_GAMEPLAY");
    int joystick = 0;
    // The listener is connected before the click and must be called once: one toggle, one signal.
    settings->joystick_mudou.connect([&](bool) { ++joystick; });
    j.clicar(*achar("Joystick"));
    j.clicar(*achar("ReduzirEfeitos"));
    EXPECT_TRUE(settings->joystick);
    EXPECT_EQ(joystick, 1);
    EXPECT_TRUE(settings->reduzir_efeitos);

    // Solo there is no account to log out of; a client has the control.
    abrir("TEXT_GENERAL");
    EXPECT_EQ(achar("Deslogar"), nullptr);
    // Item 1 is English, the locale the fixture sets.
    EXPECT_EQ(achar<engine::OptionButton>("Idiomas")->get_selected(), 1);
    // The role is shared by the whole program, not held by this game. The result is therefore kept
    // in `tem` and the role put back before the check, so that nothing after this runs as a
    // client.
    Papel::definir(Papel::Qual::CLIENTE);
    painel->_rebuild_language();
    const bool tem = achar("Deslogar") != nullptr;
    Papel::definir(Papel::Qual::SOZINHO);
    EXPECT_TRUE(tem);
}

TEST_F(PaginaDeConfig, the_current_language_again_does_nothing_another_rebuilds_on_the_same_category) {
    abrir("TEXT_GENERAL");
    int mudancas = 0;
    settings->idioma_mudou.connect([&] { ++mudancas; });
    // The page's address tells whether it was rebuilt: the same pointer means the page was left
    // alone. Later it is only compared and never followed.
    engine::Control* antes = painel->pagina(CharacterPanel::ABA_CONFIG);
    escolher(*achar<engine::OptionButton>("Idiomas"), 1);
    j.quadros(2);
    EXPECT_EQ(mudancas, 0);
    EXPECT_EQ(painel->pagina(CharacterPanel::ABA_CONFIG), antes) << "no rebuild";
    // The file not being there at all shows that nothing had been saved up to here, neither by the
    // fixture nor by choosing the same language.
    EXPECT_FALSE(engine::files::exists(j.p.os.user_data_dir() / Settings::ARQUIVO)) << "no save";

    // Choosing another language replaces the page, and with it the list that is still handling
    // this click, so the change waits for a later frame. Right after the click the count and the
    // page are therefore unchanged.
    escolher(*achar<engine::OptionButton>("Idiomas"), 2);
    EXPECT_EQ(mudancas, 0) << "after the list's own event";
    EXPECT_EQ(painel->pagina(CharacterPanel::ABA_CONFIG), antes);
    j.quadros(2);
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(settings->idioma(), "es");
    EXPECT_NE(painel->pagina(CharacterPanel::ABA_CONFIG), antes);
    EXPECT_EQ(painel->config_category(), "TEXT_GENERAL");
    EXPECT_TRUE(painel->pagina_de_config("TEXT_GENERAL")->is_visible());
    // The list is looked up again because the one pressed belonged to the replaced page. Item 2 is
    // Spanish.
    EXPECT_EQ(achar<engine::OptionButton>("Idiomas")->get_selected(), 2);
}

TEST_F(PaginaDeConfig, the_hud_reset_asks_and_editing_hands_over_to_the_hud) {
    Hud* hud = j.main->ui()->get_node_as<Hud>(Hud::NOME);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->layout(), nullptr);
    // Taken before anything moves, to compare with the place the reset gives back.
    const engine::Vector2 de_fabrica = hud->minimapa()->get_position();
    // The minimap moved by the user, and the party window dragged elsewhere.
    const Variant layout = Variant{{"minimap", Variant::array({0.25, 0.5})}};
    settings->hud_layout = layout;
    hud->layout()->apply_layout();
    const engine::Vector2 movido = hud->minimapa()->get_position();
    // If the layout had not moved the minimap, the later checks on its position would prove
    // nothing.
    ASSERT_NE(movido, de_fabrica);
    // The places of the HUD's windows are kept apart from the layout. The reset clears the layout
    // only, so this entry and the party window's position must come through unchanged.
    settings->save_hud_window("party", {300, 200}, false);
    const Variant janelas = settings->hud_windows;
    const engine::Vector2 grupo = hud->painel_do_grupo()->get_position();
    int refeitos = 0;
    settings->hud_layout_changed.connect([&] { ++refeitos; });

    abrir("TEXT_GAMEPLAY");
    j.clicar(*achar("RestaurarHud"));
    engine::ConfirmationDialog* d = painel->confirmacao_do_hud();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->get_label().get_text(), "Put every HUD part back in its default place?");
    EXPECT_EQ(d->get_ok_button().get_text(), "Restore");
    // Cancelling must leave no trace: no dialog, the same stored layout, no signal and the minimap
    // where the user put it.
    j.clicar(d->get_cancel_button());
    j.quadros(1);
    EXPECT_EQ(painel->confirmacao_do_hud(), nullptr);
    EXPECT_EQ(settings->hud_layout, layout);
    EXPECT_EQ(refeitos, 0);
    EXPECT_EQ(hud->minimapa()->get_position(), movido);

    j.clicar(*achar("RestaurarHud"));
    j.clicar(painel->confirmacao_do_hud()->get_ok_button());
    j.quadros(1);
    EXPECT_EQ(painel->confirmacao_do_hud(), nullptr);
    // The reset stores an empty layout instead of writing the default places into it.
    EXPECT_EQ(settings->hud_layout, Variant::object());
    EXPECT_EQ(refeitos, 1);
    EXPECT_EQ(hud->minimapa()->get_position(), de_fabrica) << "back in its place at once";
    EXPECT_EQ(settings->hud_windows, janelas);
    EXPECT_EQ(hud->painel_do_grupo()->get_position(), grupo);
    // The window is still open here, so the reset has reached the file without waiting for the
    // window to hide.
    engine::ConfigFile arquivo;
    ASSERT_TRUE(arquivo.load(j.p.os.user_data_dir() / Settings::ARQUIVO));
    EXPECT_EQ(arquivo.get_value("ui", "hud_layout"), Variant::object());

    // Editing needs the screen free: the window hides, the request goes out once on the bus and
    // the HUD's editor answers it.
    int edicoes = 0;
    EventBus::de(*j.main)->hud_edit_requested.connect([&] { ++edicoes; });
    j.clicar(*achar("EditarHud"));
    EXPECT_FALSE(painel->is_visible());
    EXPECT_EQ(edicoes, 1);
    EXPECT_TRUE(hud->layout()->editing()) << "the HUD opens its layout editor";
}

TEST_F(PaginaDeConfig, hud_editing_with_an_unsaved_outfit_asks_about_it_first) {
    Hud* hud = j.main->ui()->get_node_as<Hud>(Hud::NOME);
    int edicoes = 0;
    EventBus::de(*j.main)->hud_edit_requested.connect([&] { ++edicoes; });
    painel->abrir_em(CharacterPanel::ABA_OUTFIT);
    j.quadros(2);
    OutfitEditor* editor = painel->outfit_editor();
    ASSERT_NE(editor, nullptr);
    // Picking a palette colour leaves the outfit changed and unsaved, which the assertion makes
    // sure of before the test goes on.
    j.clicar(*editor->palette_button(1));
    ASSERT_TRUE(editor->dirty());

    // Moving to another tab keeps the unsaved colours and does not ask yet. The question comes up
    // when the editing would close the window.
    abrir("TEXT_GAMEPLAY");
    j.clicar(*achar("EditarHud"));
    j.quadros(1);
    // The window stays and goes back to the outfit tab, where the question is, and the request for
    // editing is held until it is answered.
    EXPECT_TRUE(painel->is_visible());
    EXPECT_EQ(painel->aba(), CharacterPanel::ABA_OUTFIT);
    EXPECT_TRUE(editor->question_shown());
    EXPECT_EQ(edicoes, 0);
    EXPECT_FALSE(hud->layout()->editing());

    // Discarding the colours goes on to the editing.
    j.clicar(*editor->button("OutfitDiscard"));
    j.quadros(1);
    EXPECT_FALSE(painel->is_visible());
    EXPECT_EQ(edicoes, 1);
    EXPECT_TRUE(hud->layout()->editing());
}

// Pictures of each category and of a capture under way, for a person to look at.
class PaginaDesenhada : public PaginaDeConfig {
protected:
    // Passes on the screen size and turns drawing on, which the plain fixture leaves off.
    explicit PaginaDesenhada(engine::Vector2 tela) : PaginaDeConfig(tela, true) {}
    void fotografar(const std::string& sufixo) {
        // Stops at once without a drawing surface, as no picture could be taken.
        ASSERT_TRUE(j.desenhando) << j.p.erro;
        std::string erro;
        for (const char* categoria : CharacterPanel::CATEGORIAS_DE_CONFIG) {
            abrir(categoria);
            j.quadros(2);
            // Makes the file name from the category key: "TEXT_AUDIO" loses its first five letters
            // and becomes "audio", so the picture is "settings_audio_1280x720" at the larger size.
            // The lambda takes an unsigned char because `tolower` is not defined for negative
            // values.
            std::string nome = std::string(categoria).substr(std::string_view("TEXT_").size());
            std::transform(nome.begin(), nome.end(), nome.begin(), [](unsigned char ch) { return std::tolower(ch); });
            EXPECT_TRUE(j.foto("settings_" + nome + sufixo, &erro)) << erro;
        }
        // The HUD reset's question over the Gameplay page.
        abrir("TEXT_GAMEPLAY");
        j.clicar(*achar("RestaurarHud"));
        j.quadros(2);
        EXPECT_TRUE(j.foto("settings_hud_reset" + sufixo, &erro)) << erro;
        // The question is closed before the next category, since it would otherwise lie over the
        // pictures that follow.
        j.clicar(painel->confirmacao_do_hud()->get_cancel_button());
        abrir("TEXT_CONTROLS");
        // No key is pressed after this, so the picture shows the button still waiting. The rebuild
        // for the client's page then replaces it.
        j.clicar(*painel->botao_de_tecla(Acoes::QUICK_SLOT_1));
        j.quadros(2);
        EXPECT_TRUE(j.foto("settings_capture" + sufixo, &erro)) << erro;
        // A client's General page also holds the logout.
        Papel::definir(Papel::Qual::CLIENTE);
        // The logout is put on the page when the page is built, so the new role shows only after a
        // rebuild.
        painel->_rebuild_language();
        painel->_select_config("TEXT_GENERAL");
        j.quadros(2);
        EXPECT_TRUE(j.foto("settings_general_client" + sufixo, &erro)) << erro;
        // The role outlives this game, so it goes back to solo for the tests that run after it.
        Papel::definir(Papel::Qual::SOZINHO);
    }
};
// A fixture is created without arguments, so each screen size needs a class of its own to pass it
// on.
class PaginaGrande : public PaginaDesenhada {
protected:
    PaginaGrande() : PaginaDesenhada({1280, 720}) {}
};
class PaginaPequena : public PaginaDesenhada {
protected:
    PaginaPequena() : PaginaDesenhada({800, 600}) {}
};
TEST_F(PaginaGrande, every_category_and_a_capture) { fotografar("_1280x720"); }
TEST_F(PaginaPequena, every_category_and_a_capture) { fotografar("_800x600"); }

}  // namespace
