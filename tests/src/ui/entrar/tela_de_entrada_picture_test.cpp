// The login screen drawn and driven as a person meets it: a hidden window
// with the game's fonts, the `Gui` routing real pointer and key events, and
// the pictures of each view under the test output folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "engine/input/input_event.hpp"
#include "engine/ui/keys.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "src/ui/entrar/login_activity.hpp"
#include "src/ui/entrar/login_backdrop.hpp"
#include "src/ui/entrar/login_portrait.hpp"
#include "src/ui/ui_kit.hpp"
#include "tests/engine/render/janela_de_teste.hpp"
#include "tests/src/ui/entrar/tela_de_entrada_fixture.hpp"

namespace {

using engine::Variant;
using engine::Vector2;
using teste::TelaDeEntradaTest;

// Adds a hidden window and a `Gui` to the fixture. `janela` must come before any picture or
// pointer event, since both go through what it creates.
class TelaDesenhada : public teste::TelaDeEntradaTest {
protected:
    // The window goes before the tree: nothing may measure with its fonts after.
    ~TelaDesenhada() override {
        if (tela) {
            tela->queue_free();
        }
        if (engine::Gui* g = gui_no.get()) {
            g->queue_free();
        }
        // Frees are only queued until a step. This one carries them out while the window member
        // still exists; it is destroyed right after this body, and the base's tree later still.
        passo();
        tela = nullptr;
    }
    void janela(engine::Vector2i tamanho) {
        // Cleared first, so that a failed window leaves null here and not a pointer to the old
        // `Gui`. The old one is stepped out of the tree before its window is replaced, because it
        // was attached to that window's renderer.
        gui_ = nullptr;
        if (gui_no) {
            gui_no->queue_free();
            passo();
        }
        std::string erro;
        tela_ = engine::testing::janela_de_teste(tamanho, fs, &erro);
        ASSERT_TRUE(tela_) << erro;
        gui_ = tree.get_root()->add_child(std::make_unique<engine::Gui>());
        gui_no = gui_;
        engine::attach_sdl_platform(*gui_, tela_->renderer());
        UiKit::load_fonts(gui_->text_measure());
        gui_->set_theme(UiKit::game_theme());
        gui_->set_viewport_size({static_cast<double>(tamanho.x), static_cast<double>(tamanho.y)});
        passo();
    }
    void fotografar(const std::string& nome) {
        passo(0.3);  // past the fades
        engine::Renderer& r = tela_->renderer();
        r.draw_tree(tree);
        std::string erro;
        auto quadro = r.read_pixels(&erro);
        ASSERT_TRUE(quadro) << erro;
        // No reference picture is compared: the test asks only that the frame can be read back and
        // written, and leaves the file for a person to look at.
        const std::filesystem::path saida = std::filesystem::path(QUORIM_TEST_OUTPUT_DIR) / "login" / nome;
        std::filesystem::create_directories(saida.parent_path());
        EXPECT_TRUE(engine::save_png(*quadro, saida, &erro)) << erro;
    }
    // A view at both sizes: `nome`.png at 1280 × 720, `nome`_800x600.png.
    template <class Montar>
    void nos_dois_tamanhos(const std::string& nome, Montar montar) {
        // `montar` runs once per size and must open its own screen. The previous screen is freed
        // before the window changes, and the transport's records are cleared so that each pass
        // starts with empty ones.
        for (engine::Vector2i t : {engine::Vector2i{1280, 720}, engine::Vector2i{800, 600}}) {
            if (tela) {
                tela->queue_free();
                passo();
                tela = nullptr;
            }
            transporte.pedidos.clear();
            transporte.chamadas.clear();
            janela(t);
            montar();
            fotografar(t.x == 1280 ? nome + ".png" : nome + "_800x600.png");
        }
    }
    Vector2 centro(const engine::Control& c) const {
        // Half the size past the corner: a control at (100, 40) measuring 60 × 20 gives (130, 50).
        const engine::Rect2 r = c.get_global_rect();
        return r.position + r.size * 0.5;
    }
    void clicar(const engine::Control& c) {
        const Vector2 p = centro(c);
        // The pointer moves there before the press, as a real one would. Delivery is by position
        // through the `Gui`, unlike `apertar`, which calls `press` on the button itself.
        mover(p);
        gui_->input(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, p));
        gui_->input(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, p));
        passo();
    }
    void mover(Vector2 p) {
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::MOUSE_MOTION;
        e.position = p;
        gui_->input(e);
    }
    void digitar(const std::string& texto) {
        // The whole text goes in as one event with no target named, so the field must have the
        // focus beforehand.
        gui_->input(engine::InputEvent::typed(texto));
        passo();
    }
    void tecla(int codigo) {
        gui_->input(engine::InputEvent::key(codigo, true));
        gui_->input(engine::InputEvent::key(codigo, false));
        passo();
    }
    Variant tres() const {
        return Variant::array({registro(1, "Ana", "knight", 12), registro(2, "Bento", "archer", 7),
                               registro(3, "Caia", "mage", 31)});
    }

    // The window, one underscore away from `tela`, which is the login screen.
    std::unique_ptr<engine::Window> tela_;
    engine::Gui* gui_ = nullptr;
    // Tells whether the `Gui` is still alive; the raw pointer beside it cannot.
    engine::WeakRef<engine::Gui> gui_no;
};

TEST_F(TelaDesenhada, pictures_of_every_view) {
    nos_dois_tamanhos("login_account", [&] { abrir(); });
    nos_dois_tamanhos("login_waiting", [&] {
        abrir();
        desafiado();
        passo(0.4);
    });
    nos_dois_tamanhos("login_characters", [&] {
        abrir();
        na_lista(tres());
    });
    nos_dois_tamanhos("login_create_class", [&] {
        abrir();
        // One record keeps the list in view with its create button enabled. An empty list would
        // open creation directly, and three would disable the button.
        na_lista(Variant::array({registro(1, "Ana", "knight", 12)}));
        apertar("CreateNewCharacterButton");
    });
    nos_dois_tamanhos("login_create_name", [&] {
        abrir();
        na_lista(Variant::array());
        apertar("ClassCard_mage");
        auto* campo = achar<engine::LineEdit>("NameField");
        campo->set_text("Rui");
        // The signal that typing would send is emitted by hand after the text is set.
        campo->text_changed.emit("Rui");
    });
    nos_dois_tamanhos("login_refusal", [&] {
        abrir();
        na_lista(tres());
        apertar("CharacterButton_2");
        transporte.responder({{"o_que", "erro"}, {"onde", "escolher"}, {"porque", "x"}});
    });
    nos_dois_tamanhos("login_delete", [&] {
        abrir();
        na_lista(tres());
        apertar("DeleteCharacterButton_2");
    });
    nos_dois_tamanhos("login_pt_BR", [&] {
        // Set before the screen opens, so the whole view is built in this language.
        Settings::de(*tree.get_root())->definir_idioma("pt_BR");
        abrir();
        na_lista(tres());
    });
    Settings::de(*tree.get_root())->definir_idioma("en");
    // `nos_dois_tamanhos` frees a screen only at the start of the next pass, so the last one is
    // still open here and must go before its window does.
    if (tela) {
        tela->queue_free();
        passo();
    }
    // 700 is below the width of 760 at which the hero column appears.
    janela({700, 600});
    abrir();
    EXPECT_FALSE(achar<engine::Control>("Hero")->is_visible());
    fotografar("login_narrow.png");
}

TEST_F(TelaDesenhada, the_pointer_signs_in_and_chooses_and_the_keyboard_creates) {
    janela({1280, 720});
    abrir();
    engine::Button* google = achar("GoogleButton");
    ASSERT_NE(google, nullptr);
    // The Google button has the focus from the start: Enter presses it.
    passo();
    EXPECT_TRUE(google->has_focus());
    clicar(*google);
    EXPECT_TRUE(tela->ocupado());
    EXPECT_EQ(transporte.chamadas.back(), "entrar mundo.example:8412");
    transporte.conectar();
    transporte.responder({{"o_que", "google_desafio"}, {"nonce", "N"}});
    tela->oauth()->autorizado.emit("c", "v", "http://127.0.0.1/cb");
    transporte.responder({{"o_que", "entrou"}, {"personagens", Variant::array({registro(7, "Ana", "archer", 4)})}});
    // `clicar` aims at a control's rectangle, so the new list gets a frame before its buttons are
    // located.
    passo();
    clicar(*achar("CreateNewCharacterButton"));
    clicar(*achar("ClassCard_knight"));
    passo();
    auto* campo = achar<engine::LineEdit>("NameField");
    // Choosing the class moves the focus to the name, which is why `digitar` needs no click first.
    EXPECT_TRUE(campo->has_focus());
    digitar("Zed");
    EXPECT_EQ(tela->nick(), "Zed");
    EXPECT_FALSE(achar("CreateCharacterButton")->is_disabled());
    tecla(engine::keys::RETURN);
    EXPECT_EQ(transporte.pedidos.back(), Rede::pedido_de_criar("Zed", "knight"));
    // The refusal ends the busy state left by the creation request; a choice made while busy would
    // be ignored.
    transporte.responder({{"o_que", "erro"}, {"onde", "criar_personagem"}, {"porque", "x"}});
    clicar(*achar("BackToCharactersButton"));
    clicar(*achar("CharacterButton_7"));
    EXPECT_EQ(transporte.pedidos.back(), Rede::pedido_de_escolher(7));
}

TEST_F(TelaDesenhada, the_deletion_dialog_is_confirmed_by_the_pointer) {
    janela({1280, 720});
    abrir();
    na_lista(tres());
    clicar(*achar("DeleteCharacterButton_3"));
    engine::ConfirmationDialog* dialogo = tela->dialogo();
    ASSERT_NE(dialogo, nullptr);
    // The dialog must be showing before its button's rectangle can serve as a click target.
    ASSERT_TRUE(dialogo->is_visible());
    clicar(dialogo->get_ok_button());
    EXPECT_EQ(transporte.pedidos.back(), Rede::pedido_de_excluir(3));
    EXPECT_TRUE(tela->ocupado());
}

TEST_F(TelaDesenhada, the_language_list_changes_the_language) {
    janela({1280, 720});
    abrir();
    na_lista(tres());
    auto* lista = achar<engine::OptionButton>("LanguageList");
    ASSERT_NE(lista, nullptr);
    EXPECT_EQ(lista->get_text(), "EN");
    clicar(*lista);
    engine::PopupMenu* menu = lista->get_open_popup();
    ASSERT_NE(menu, nullptr);
    // The entry is found by its caption, so the order of the languages does not matter; -1 means
    // it was not found.
    int pt = -1;
    for (int i = 0; i < lista->get_item_count(); ++i) {
        if (lista->get_item_text(i) == "PT-BR") {
            pt = i;
        }
    }
    ASSERT_GE(pt, 0);
    // The entry's row under the pointer.
    Vector2 onde;
    // Probes the middle of the menu every 2 pixels in the menu's own coordinates. The first hit
    // lies within 2 pixels of the row's top edge, and 4 more put the click inside it: a row
    // starting at 30 is clicked at 34. The menu's global position is then added, because pointer
    // events use global coordinates.
    for (double y = 0; y < menu->get_size().y; y += 2) {
        if (menu->get_item_at({menu->get_size().x * 0.5, y}) == pt) {
            onde = menu->get_global_position() + Vector2{menu->get_size().x * 0.5, y + 4};
            break;
        }
    }
    mover(onde);
    gui_->input(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, true, onde));
    gui_->input(engine::InputEvent::mouse_button(engine::MouseButton::LEFT, false, onde));
    passo();
    EXPECT_EQ(Settings::de(*tree.get_root())->idioma(), "pt_BR");
    EXPECT_NE(achar("CharacterButton_1")->get_text().find("Nível"), std::string::npos);
}

TEST_F(TelaDeEntradaTest, layout_margins_and_the_hero_column_follow_the_width) {
    struct Caso {
        double largura;
        double margem;
        bool heroi;
    };
    // The margins are half of what exceeds 1040, with a floor of 28 and the half pixel dropped:
    // 1096 gives 28, 1097 gives 28.5 and so 28, 1098 gives 29, 1440 gives 200. The first two rows
    // sit on either side of the hero column's threshold.
    const Caso CASOS[] = {{759, 28, false}, {760, 28, true}, {1041, 28, true}, {1096, 28, true},
                          {1097, 28, true}, {1098, 29, true}, {1440, 200, true}};
    abrir();
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.largura);
        // Anchored to the corner so that the size set next stands on its own. No step follows, so
        // the margins and the column have to change within the resize itself.
        tela->raiz()->set_anchors_preset(engine::Control::LayoutPreset::TOP_LEFT);
        tela->raiz()->set_size({c.largura, 720});
        auto* conteudo = achar<engine::MarginContainer>("Content");
        EXPECT_EQ(conteudo->get_theme_constant("margin_left"), c.margem);
        EXPECT_EQ(conteudo->get_theme_constant("margin_right"), c.margem);
        EXPECT_EQ(achar<engine::Control>("Hero")->is_visible(), c.heroi);
    }
}

TEST(LoginPortraitTest, whole_magnification_centred_on_the_screen_grid) {
    struct Caso {
        const char* nome;
        Vector2 controle;
        Vector2 imagem;
        Vector2 escala;
        engine::Rect2 esperado;
    };
    // The factor is the largest whole one that fits both sides, and at least 1. For 16 in 80 × 64
    // the sides allow 5 and 4, so 4 gives 64 × 64 with 8 left on each side. In 40 × 40, 2.5 drops
    // to 2. An image of 100 stays at 1 and overflows evenly, by 10 across and 18 down on each
    // side.
    const Caso CASOS[] = {
        {"16 in 80x64", {80, 64}, {16, 16}, {1, 1}, {{8, 0}, {64, 64}}},
        {"16 in 40x40", {40, 40}, {16, 16}, {1, 1}, {{4, 4}, {32, 32}}},
        {"100 in 80x64", {80, 64}, {100, 100}, {1, 1}, {{-10, -18}, {100, 100}}},
        {"16 in 80x64 at scale 1.5", {80, 64}, {16, 16}, {1.5, 1.5}, {{-0.0 + 8.0, 0}, {64, 64}}},
        {"16 in 80x64 at scale 2", {80, 64}, {16, 16}, {2, 2}, {{8, 0}, {64, 64}}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        const engine::Rect2 r = LoginPortrait::retangulo(c.controle, c.imagem, c.escala);
        // Whole screen pixels per texture pixel, on the screen's grid.
        const double fator = r.size.x * c.escala.x / c.imagem.x;
        EXPECT_DOUBLE_EQ(fator, std::floor(fator));
        EXPECT_DOUBLE_EQ(r.position.x * c.escala.x, std::round(r.position.x * c.escala.x));
        // Exact rectangles are compared at whole scales only; the 1.5 row is held to the two grid
        // checks above.
        if (c.escala.x == 1.0 || c.escala.x == 2.0) {
            EXPECT_EQ(r.position, c.esperado.position);
            EXPECT_EQ(r.size, c.esperado.size);
        }
    }
    // At 1.5 the room is 120 × 96 screen pixels: magnification 6, 96 screen pixels wide.
    const engine::Rect2 r = LoginPortrait::retangulo({80, 64}, {16, 16}, {1.5, 1.5}, {0.5, 0});
    EXPECT_DOUBLE_EQ(r.size.x * 1.5, 96.0);
    // The last argument places the control at half a screen pixel. Centring leaves 12 screen
    // pixels on the left, which would end at 12.5, so the offset has to take up the half.
    EXPECT_DOUBLE_EQ(0.5 + r.position.x * 1.5, std::round(0.5 + r.position.x * 1.5));
}

TEST(LoginBackdropTest, embers_rise_sway_and_pulse_inside_the_control) {
    const Vector2 tamanho{800, 600};
    struct Caso {
        int i;
        double t;
    };
    for (const Caso& c : {Caso{0, 0}, Caso{5, 0}, Caso{13, 0}, Caso{2, 100}, Caso{7, 3000}}) {
        SCOPED_TRACE(c.i);
        const LoginBackdrop::Brasa b = LoginBackdrop::brasa(c.i, c.t, tamanho);
        // The inner `fmod` keeps the sign of its argument, so a length is added and the remainder
        // taken again. For ember 2 at 100 seconds, y is 142 - 400 = -258, which wraps to 342.
        const double x = std::fmod(std::fmod(c.i * 137.0 + std::sin(c.t * 0.16 + c.i) * 8.0, 800) + 800, 800);
        const double y = std::fmod(std::fmod(c.i * 71.0 - c.t * (2 + c.i % 3), 600) + 600, 600);
        EXPECT_DOUBLE_EQ(b.posicao.x, std::round(x));
        EXPECT_DOUBLE_EQ(b.posicao.y, std::round(y));
        EXPECT_GE(b.posicao.y, 0.0);
        EXPECT_GE(b.opacidade, 0.12f - 1e-6f);
        EXPECT_LE(b.opacidade, 0.30f + 1e-6f);
    }
    // Ember 1 rises 3 pixels a second.
    EXPECT_DOUBLE_EQ(LoginBackdrop::brasa(1, 0, tamanho).posicao.y - LoginBackdrop::brasa(1, 10, tamanho).posicao.y, 30);
    // Covering keeps the aspect and centres the overflow.
    const engine::Rect2 capa = LoginBackdrop::cobrir({800, 600}, {1280, 720});
    // Height decides here: 600/720 is larger than 800/1280, so the image grows to about 1067 wide
    // and some 133 pixels hang over each side.
    EXPECT_DOUBLE_EQ(capa.size.y, 600);
    EXPECT_DOUBLE_EQ(capa.position.x, std::round((800 - capa.size.x) * 0.5));
}

TEST_F(TelaDeEntradaTest, the_spinner_turns_three_radians_a_second_while_busy) {
    abrir();
    auto* giro = achar<LoginActivity>("LoginActivity");
    ASSERT_NE(giro, nullptr);
    EXPECT_FALSE(giro->is_visible());
    apertar("GoogleButton");
    // Read after the press, whose own frame may already have turned it; only the difference
    // counts. Twenty steps of 0.1 s at 3 radians a second make 6, and one step too many would add
    // 0.3, well beyond the tolerance.
    const double antes = giro->angulo();
    esperar(2.0);
    EXPECT_NEAR(giro->angulo() - antes, 6.0, 0.05);
    EXPECT_TRUE(giro->is_visible());
}

TEST_F(TelaDeEntradaTest, reduced_effects_play_no_fade_and_stop_the_embers) {
    // Set before opening, because the fade begins as the screen appears.
    Settings::de(*tree.get_root())->reduzir_efeitos = true;
    abrir();
    EXPECT_FLOAT_EQ(achar<engine::Control>("Header")->get_opacity(), 1.0f);
    auto* fundo = achar<LoginBackdrop>("LoginBackdrop");
    esperar(1.0);
    EXPECT_DOUBLE_EQ(fundo->tempo(), 0.0);
}

TEST_F(TelaDeEntradaTest, effects_fade_the_header_and_move_the_embers) {
    abrir();
    // `abrir` has run a single frame of 1/60 s, so the fade is still under way.
    EXPECT_LT(achar<engine::Control>("Header")->get_opacity(), 1.0f);
    esperar(0.3);
    EXPECT_FLOAT_EQ(achar<engine::Control>("Header")->get_opacity(), 1.0f);
    EXPECT_GT(achar<LoginBackdrop>("LoginBackdrop")->tempo(), 0.2);
}

}  // namespace
