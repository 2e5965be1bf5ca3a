// The title screen and the class selection, driven through the input hub
// and the `Gui` as a person would, with their pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/fake_os.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/keys.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "src/core/acoes.hpp"
#include "src/core/character_class.hpp"
#include "src/event_bus/event_bus.hpp"
#include "src/main/singletons.hpp"
#include "src/ui/config/config_panel.hpp"
#include "src/ui/titulo/class_select.hpp"
#include "src/ui/titulo/title_screen.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

using engine::Vector2;

// A client tree over `sobre` (class files that differ) and the build's game
// data, with the game's actions, a `Gui` on the input hub, and on request a
// window for pictures.
class Titulo : public ::testing::Test {
protected:
    Titulo() {
        // An ofstream creates no folders, so trancar and estragar could not write their files
        // without this.
        std::filesystem::create_directories(sobre.path() / "data/classes");
        // A class file in this folder is read instead of the build's file of the same name, which
        // is why it is added first. Tests write such files before they create the selection.
        fs.add_base(sobre.path());
        fs.add_base(QUORIM_GAME_DATA_DIR);
        os.user_data = pasta.path();
        tree.set_os(os);
        tree.set_game_fs(fs);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        UiLocale::install();
        engine::TranslationServer::set_locale("en");
        Singletons::criar(tree);
        hub = tree.add_singleton(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        gui = tree.add_singleton(std::make_unique<engine::Gui>());
        gui->attach(hub->router());
        gui->set_viewport_size({1280, 720});
        gui->set_theme(UiKit::game_theme());
        // The sink captures this fixture and writes into its log, so the destructor has to remove
        // it.
        engine::Log::set_sink([this](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
    }
    ~Titulo() override {
        for (engine::Node* n : tree.get_root()->get_children()) {
            // The hub and the Gui are spared because the Gui is still used below, after the step
            // that frees the other nodes.
            if (n != gui && n != hub) {
                n->queue_free();
            }
        }
        tree.step(0.016);
        // Replaces the measure that janela may have attached together with its window and fonts.
        // The sink and the locale's pointer to fs are dropped next, as both refer to members about
        // to be destroyed.
        gui->set_text_measure(std::make_shared<engine::ApproxTextMeasure>());
        engine::Log::set_sink({});
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }
    // A class file that the build's one is read under: `playable` off, or unreadable.
    void trancar(const char* id) {
        std::ifstream de(std::filesystem::path(QUORIM_GAME_DATA_DIR) / "data/classes" / (std::string(id) + ".json"));
        std::string texto((std::istreambuf_iterator<char>(de)), std::istreambuf_iterator<char>());
        // The flag is swapped in the raw text, and 16 is the length of the text searched for. The
        // assert stops on a file that is missing, spaced differently or already locked, where the
        // search finds nothing.
        const std::size_t onde = texto.find("\"playable\": true");
        ASSERT_NE(onde, std::string::npos);
        texto.replace(onde, 16, "\"playable\": false");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // anything loads it.
        std::ofstream(sobre.path() / "data/classes" / (std::string(id) + ".json")) << texto;
    }
    // The broken file still takes the place of the build's good one, so the class fails to load
    // instead of falling back.
    void estragar(const char* id) {
        std::ofstream(sobre.path() / "data/classes" / (std::string(id) + ".json")) << "{ not json";
    }
    // Needed only for pictures; the other tests run without a window. The platform is attached
    // first because the fonts are loaded into whichever text measure the Gui holds at that moment.
    void janela() {
        std::string erro;
        tela = engine::testing::janela_de_teste({1280, 720}, fs, &erro);
        ASSERT_TRUE(tela) << erro;
        engine::attach_sdl_platform(*gui, tela->renderer());
        UiKit::load_fonts(gui->text_measure());
    }
    // Call janela first, since tela is null until then. The step lets the interface settle before
    // the tree is drawn and its pixels are read back.
    void fotografar(const std::string& nome) {
        tree.step(0.1);
        engine::Renderer& r = tela->renderer();
        r.draw_tree(tree);
        std::string erro;
        auto quadro = r.read_pixels(&erro);
        ASSERT_TRUE(quadro) << erro;
        const std::filesystem::path saida = std::filesystem::path(QUORIM_TEST_OUTPUT_DIR) / nome;
        std::filesystem::create_directories(saida.parent_path());
        EXPECT_TRUE(engine::save_png(*quadro, saida, &erro)) << erro;
    }
    // Press, release and one step, so that a deletion queued by the key has been carried out when
    // this returns.
    void tecla(int codigo) {
        hub->feed(engine::InputEvent::key(codigo, true));
        hub->feed(engine::InputEvent::key(codigo, false));
        tree.step(0.016);
    }
    void clicar(const engine::Control& c) {
        const engine::Rect2 r = c.get_global_rect();
        // The middle of the control: one at (100, 50) with size 220 by 34 is pressed at (210, 67).
        // Whatever lies on top there gets the click, as with a real mouse.
        const Vector2 p = r.position + r.size * 0.5;
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, p));
        hub->feed(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, p));
        tree.step(0.016);
    }
    ClassSelect* selecao() {
        auto camada = std::make_unique<engine::CanvasLayer>("Camada", 40);
        engine::CanvasLayer* c = tree.get_root()->add_child(std::move(camada));
        ClassSelect* s = c->add_child(std::make_unique<ClassSelect>());
        // Copies only the id, so the entry does not depend on the class object afterwards.
        s->class_chosen.connect([this](const CharacterClass& k) { escolhas.push_back(k.id); });
        tree.step(0.016);
        return s;
    }
    TitleScreen* titulo(bool com_save) {
        auto t = std::make_unique<TitleScreen>();
        // Set before the screen joins the tree, so the value is there when the screen builds its
        // buttons.
        t->tem_save = com_save;
        TitleScreen* r = tree.get_root()->add_child(std::move(t));
        // The three signals write their names into the vector that the class selection also uses,
        // so one size check shows that exactly one choice was made.
        r->continuar.connect([this] { escolhas.push_back("continuar"); });
        r->nova_partida.connect([this] { escolhas.push_back("nova_partida"); });
        r->jogar_online.connect([this] { escolhas.push_back("jogar_online"); });
        tree.step(0.016);
        return r;
    }

    engine::testing::TempFolder sobre;
    engine::testing::TempFolder pasta;
    engine::FakeOs os;
    engine::GameFs fs;
    std::unique_ptr<engine::Window> tela;  // before the tree: its fonts outlive every control
    // The tree is given os and fs by reference, so both are declared above it and outlive it.
    engine::SceneTree tree;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> escolhas;
};

TEST_F(Titulo, title_screen_with_and_without_a_saved_game) {
    struct Caso {
        bool com_save;
        std::vector<std::string> botoes;
    };
    // get_text gives the key and not the translation, so these lists do not depend on the
    // language. Their order counts too: it is the order in which the buttons are found in the
    // screen.
    const Caso CASOS[] = {
        {false, {"TEXT_NEW_GAME", "TEXT_PLAY_ONLINE", "Configuracao"}},
        {true, {"TEXT_CONTINUE", "TEXT_NEW_GAME", "TEXT_PLAY_ONLINE", "Configuracao"}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.com_save);
        TitleScreen* t = titulo(c.com_save);
        std::vector<std::string> botoes;
        for (engine::Node* n : t->find_children("*")) {
            if (auto* b = dynamic_cast<engine::Button*>(n)) {
                botoes.push_back(b->get_text());
                EXPECT_GE(b->get_size().x, 220.0);
                EXPECT_EQ(b->get_size().y, 34.0);
            }
        }
        EXPECT_EQ(botoes, c.botoes);
        EXPECT_EQ(t->find_child("SavedGame") != nullptr, c.com_save);
        EXPECT_EQ(t->find_child("Warning") != nullptr, c.com_save);
        // Frees the screen so that the next case does not build its own beside it.
        t->queue_free();
        tree.step(0.016);
    }
}

TEST_F(Titulo, the_settings_button_opens_the_overlay_over_the_screen_and_it_closes) {
    std::vector<bool> modal;
    // Connected before the first opening, so that no change is missed.
    EventBus::de(*tree.get_root())->ui_modal_changed.connect([&](bool aberto) { modal.push_back(aberto); });
    TitleScreen* t = titulo(false);
    auto* botao = dynamic_cast<engine::Button*>(t->find_child("Configuracao"));
    ASSERT_NE(botao, nullptr);
    // Searches again on each call, because the panel is freed when it closes and an old pointer
    // must not be used.
    const auto painel = [t] { return dynamic_cast<ConfigPanel*>(t->get_node_or_null(ConfigPanel::NOME)); };

    clicar(*botao);
    ConfigPanel* c = painel();
    ASSERT_NE(c, nullptr);
    clicar(*botao);  // the overlay covers the screen: the click is its own
    EXPECT_EQ(t->find_children(ConfigPanel::NOME).size(), 1u);
    engine::Button* fechar = nullptr;
    for (engine::Node* n : c->find_children("*")) {
        if (auto* b = dynamic_cast<engine::Button*>(n); b && b->get_text() == "TEXT_CLOSE") {
            fechar = b;
        }
    }
    ASSERT_NE(fechar, nullptr);
    clicar(*fechar);
    tree.step(0.016);
    EXPECT_EQ(painel(), nullptr);

    // Again, closed with the cancel key this time.
    clicar(*botao);
    ASSERT_NE(painel(), nullptr);
    tecla(engine::keys::ESCAPE);
    tree.step(0.016);
    EXPECT_EQ(painel(), nullptr);

    // One true and one false for each opening. The click made on the covered button added nothing,
    // and neither did a second panel.
    EXPECT_EQ(modal, (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(escolhas.empty());
    // The cancel key closed the overlay alone; the title screen beneath it is still the same node.
    EXPECT_EQ(tree.get_root()->find_child(TitleScreen::NOME, false), t);
}

TEST_F(Titulo, each_choice_is_told_once_and_the_screen_goes) {
    for (const char* botao : {"TEXT_CONTINUE", "TEXT_NEW_GAME", "TEXT_PLAY_ONLINE"}) {
        SCOPED_TRACE(botao);
        escolhas.clear();
        // Made with a saved game, since the continue button is absent without one.
        TitleScreen* t = titulo(true);
        auto* b = dynamic_cast<engine::Button*>(t->find_child(botao));
        ASSERT_NE(b, nullptr);
        clicar(*b);
        ASSERT_EQ(escolhas.size(), 1u);
        // The screen frees itself during the step inside clicar, so t and b must not be used from
        // here on and no queue_free is needed.
        EXPECT_EQ(tree.get_root()->find_child(TitleScreen::NOME, false), nullptr);
    }
}

TEST_F(Titulo, the_class_selection_wraps_confirms_and_refuses_a_locked_class) {
    // With the first two locked, the selection opens on index 2. The keys then go right from 2 to
    // 0, left from 0 to 2 and left again to 1, so both ends wrap and locked classes can still be
    // selected.
    trancar("knight");
    trancar("mage");
    ClassSelect* s = selecao();
    ASSERT_EQ(s->classes().size(), 3u);
    EXPECT_EQ(s->classes()[0]->id, "knight");
    EXPECT_EQ(s->classes()[1]->id, "mage");
    EXPECT_EQ(s->classes()[2]->id, "archer");
    EXPECT_EQ(s->index(), 2);  // the first playable
    EXPECT_NE(s->card(0)->find_child("ComingSoon"), nullptr);
    tecla(engine::keys::RIGHT);
    EXPECT_EQ(s->index(), 0);
    tecla(engine::keys::LEFT);
    EXPECT_EQ(s->index(), 2);
    tecla(engine::keys::LEFT);
    EXPECT_EQ(s->index(), 1);
    // Index 1 is the locked mage: confirming emits no choice and shows a message with the class
    // name, which the next move clears.
    tecla(engine::keys::RETURN);
    EXPECT_TRUE(escolhas.empty());
    EXPECT_EQ(s->message()->get_text(), engine::format_printf(UiLocale::text("TEXT_S_IS_NOT_AVAILABLE_YET"),
                                                              {UiLocale::resource_text(s->classes()[1].get(), "display_name", "Mage")}));
    tecla(engine::keys::RIGHT);
    EXPECT_EQ(s->message()->get_text(), "");
    tecla(engine::keys::RETURN);
    EXPECT_EQ(escolhas, std::vector<std::string>{"archer"});
    tecla(engine::keys::RETURN);
    EXPECT_EQ(escolhas.size(), 2u);  // the choice may come again
}

TEST_F(Titulo, a_click_selects_and_a_second_click_confirms) {
    ClassSelect* s = selecao();
    EXPECT_EQ(s->index(), 0);
    // Card 0 is selected at the start, so the first click on card 1 only moves the selection; the
    // click on the card already selected confirms it.
    clicar(*s->card(1));
    EXPECT_EQ(s->index(), 1);
    EXPECT_TRUE(escolhas.empty());
    clicar(*s->card(1));
    EXPECT_EQ(escolhas, std::vector<std::string>{"mage"});
}

TEST_F(Titulo, a_definition_that_fails_to_load_is_left_out) {
    estragar("mage");
    ClassSelect* s = selecao();
    // Indexes count the classes that loaded: without the mage, the archer moves from 2 to 1 and
    // the row wraps after two.
    ASSERT_EQ(s->classes().size(), 2u);
    EXPECT_EQ(s->classes()[0]->id, "knight");
    EXPECT_EQ(s->classes()[1]->id, "archer");
    // The sink in the fixture collected this line, so the class left out is also reported in the
    // log.
    EXPECT_NE(std::find(log.begin(), log.end(), "Classe nao encontrada: data/classes/mage"), log.end());
    tecla(engine::keys::RIGHT);
    EXPECT_EQ(s->index(), 1);
    tecla(engine::keys::RIGHT);
    EXPECT_EQ(s->index(), 0);
}

TEST_F(Titulo, with_no_definition_the_row_is_empty_and_keys_do_nothing) {
    estragar("knight");
    estragar("mage");
    estragar("archer");
    ClassSelect* vazia = selecao();
    EXPECT_TRUE(vazia->classes().empty());
    tecla(engine::keys::RIGHT);
    tecla(engine::keys::RETURN);
    // The index stays 0 although there is no element 0, so check that classes() is not empty
    // before using it as a subscript.
    EXPECT_EQ(vazia->index(), 0);
    EXPECT_TRUE(escolhas.empty());
}

TEST_F(Titulo, pictures) {
    // Comes before the screens, so that they are laid out with the real fonts that the pictures
    // show.
    janela();
    TitleScreen* t = titulo(true);
    fotografar("title_screen.png");
    // The title screen is removed first, so the second picture holds the class selection alone.
    t->queue_free();
    tree.step(0.016);
    // Locked before the selection loads its classes, so the picture has a locked card beside
    // playable ones.
    trancar("mage");
    selecao();
    fotografar("class_select.png");
}

}  // namespace
