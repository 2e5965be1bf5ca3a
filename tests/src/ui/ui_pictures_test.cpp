/*
 * Builds three screens from the game's own UI pieces, at each size in TAMANHOS, and saves a
 * picture of each. Tela prepares locale, window, input, fonts and theme; a test then hangs
 * controls under its camada, steps the tree so that the layout settles, checks the texts and
 * draws. The pictures are not compared with a reference: a test fails on text that leaves the
 * screen or its panel, on missing pieces, or on drawing and saving errors. The locale state is
 * shared by the process, so Tela's destructor restores it before the next size starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/scene_tree.hpp"
#include "engine/core/translation_server.hpp"
#include "engine/input/input_hub.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/image_store.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/font_text_measure.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/ability_data.hpp"
#include "src/core/acoes.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_data.hpp"
#include "src/ui/ability_tooltip.hpp"
#include "src/ui/quorim_item_slot.hpp"
#include "src/ui/seletor_quantidade.hpp"
#include "src/ui/text_rendering.hpp"
#include "src/ui/ui_kit.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/render/janela_de_teste.hpp"

namespace {

using engine::Control;
using engine::Vector2;
using engine::Vector2i;

// Each entry needs a width of its own, because guardar tells the first size from the others by
// width alone.
constexpr Vector2i TAMANHOS[] = {{800, 600}, {1280, 720}};

// A client's screen at one size: the real fonts in the kit's faces, the
// kit's theme, smooth text, and the game's data and art.
class Tela {
public:
    // The order matters. The data folder is in fs before UiLocale reads from it, the hub exists
    // before the gui attaches to its router, and the text measure is set before the kit loads its
    // fonts into it.
    explicit Tela(Vector2i tamanho, const char* idioma) : _tamanho(tamanho) {
        fs.add_base(QUORIM_GAME_DATA_DIR);
        UiLocale::set_game_fs(&fs);
        UiLocale::reset();
        UiLocale::install();
        engine::TranslationServer::set_locale(idioma);
        std::string erro;
        janela = engine::testing::janela_de_teste(tamanho, fs, &erro);
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // window is recorded and the setup goes on. That is why janela is tested again below and
        // in guardar.
        EXPECT_TRUE(janela) << erro;
        tree.set_game_fs(fs);
        // The tree owns the singletons; hub, gui and camada are plain pointers that are valid only
        // while the tree lives.
        hub = tree.add_singleton(std::make_unique<engine::InputHub>());
        Acoes::instalar(hub->map());
        gui = tree.add_singleton(std::make_unique<engine::Gui>());
        gui->attach(hub->router());
        gui->set_viewport_size({static_cast<double>(tamanho.x), static_cast<double>(tamanho.y)});
        if (janela) {
            gui->set_text_measure(std::make_shared<engine::FontTextMeasure>(janela->renderer().fonts()));
        }
        UiKit::load_fonts(gui->text_measure());
        gui->set_theme(UiKit::game_theme());
        tree.add_singleton(std::make_unique<TextRendering>());
        camada = tree.get_root()->add_child(std::make_unique<engine::CanvasLayer>("Janela", 20));
    }
    // Runs while fs is still alive, so UiLocale never holds a pointer to a destroyed file system.
    ~Tela() {
        engine::TranslationServer::set_locale("en");
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    void mover(Vector2 para) {
        // Enters through the hub like real input, so hovering is worked out by the same route as
        // in play. A tooltip still needs time to pass in a later step.
        engine::InputEvent e;
        e.type = engine::InputEvent::Type::MOUSE_MOTION;
        e.position = para;
        hub->feed(e);
    }

    // Draws the tree and keeps the picture as `<nome>.png`, with the size in
    // the name past the first size.
    void guardar(const std::string& nome) {
        // A failed ASSERT leaves only this function; the calling test carries on with its next
        // size.
        ASSERT_TRUE(janela);
        engine::Renderer& r = janela->renderer();
        // Draws the tree as it stands, without advancing it, so the caller must have stepped it
        // after the last change.
        r.draw_tree(tree);
        std::string erro;
        const auto quadro = r.read_pixels(&erro);
        ASSERT_TRUE(quadro) << erro;
        const std::filesystem::path saida = QUORIM_TEST_OUTPUT_DIR;
        std::filesystem::create_directories(saida);
        // "ui_kit" becomes ui_kit.png at 800x600 and ui_kit_1280x720.png at the second size, so
        // the sizes do not overwrite each other.
        const std::string arquivo = _tamanho.x == TAMANHOS[0].x
                                        ? nome + ".png"
                                        : nome + "_" + std::to_string(_tamanho.x) + "x" + std::to_string(_tamanho.y) + ".png";
        ASSERT_TRUE(engine::save_png(*quadro, saida / arquivo, &erro)) << erro;
    }

    // Every text shown lies on the screen and inside the panel around it.
    void confere_textos() {
        const engine::Rect2 tela{{0, 0}, {static_cast<double>(_tamanho.x), static_cast<double>(_tamanho.y)}};
        // A std::function, because the lambda has to call itself by name.
        std::function<void(engine::Node&)> visitar = [&](engine::Node& n) {
            if (auto* l = dynamic_cast<engine::Label*>(&n); l && l->is_visible_in_tree() && !l->get_text().empty()) {
                // The outline's room around the glyphs may stick out; the text may not.
                const engine::Rect2 r = l->get_global_rect().grow(-l->get_theme_constant("outline_size"));
                EXPECT_TRUE(tela.encloses(r)) << l->get_path();
                // Climbs to the nearest PanelContainer and stops there, so a label in nested
                // panels is measured against the innermost one. A label with no panel above it is
                // held only to the screen.
                for (engine::Node* p = l->get_parent(); p; p = p->get_parent()) {
                    if (auto* painel = dynamic_cast<engine::PanelContainer*>(p)) {
                        // A pixel of slack: a line's descent may reach a thin bar's border.
                        EXPECT_TRUE(painel->get_global_rect().grow(1.5).encloses(r))
                            << l->get_path() << " " << r.position.x << "," << r.position.y << " " << r.size.x << "x"
                            << r.size.y << " in " << painel->get_global_rect().position.y << " "
                            << painel->get_global_rect().size.y;
                        break;
                    }
                }
            }
            // Children are visited whatever the node is, including those of hidden or empty
            // labels, which are merely not measured themselves.
            for (int i = 0; i < n.get_child_count(); ++i) {
                visitar(*n.get_child(i));
            }
        };
        // Starts at the root and not at camada, so texts outside the test's own layer are checked
        // too.
        visitar(*tree.get_root());
    }

    // Members are destroyed in reverse order: the tree goes first, then the window whose fonts its
    // gui measures with, and last the file system both were given.
    engine::GameFs fs;
    std::unique_ptr<engine::Window> janela;
    engine::SceneTree tree;
    engine::InputHub* hub = nullptr;
    engine::Gui* gui = nullptr;
    engine::CanvasLayer* camada = nullptr;

private:
    Vector2i _tamanho;
};

std::unique_ptr<engine::HBoxContainer> fileira(int espaco = UiKit::SPACE_SM) {
    auto f = std::make_unique<engine::HBoxContainer>("Fileira");
    f->add_theme_constant_override("separation", espaco);
    return f;
}

// Relies on value_row putting the value label at index 1. The cast is to a reference, so a
// different layout throws std::bad_cast instead of writing through a null pointer.
void valor(engine::VBoxContainer& coluna, const char* rotulo, const std::string& texto, engine::Color cor = UiKit::GOLD) {
    auto linha = UiKit::value_row(rotulo, cor);
    // Filled in before the move below, after which linha is empty.
    dynamic_cast<engine::Label&>(*linha->get_child(1)).set_text(texto);
    coluna.add_child(std::move(linha));
}

// Expects slot_box to hold the icon at index 0 and the count label at index 1. The row owns the
// slot, and the returned pointer is good for as long as the row lives.
QuorimItemSlot* slot(engine::HBoxContainer& onde, const std::string& icone, const char* conta, bool equipado) {
    auto* s = onde.add_child(UiKit::slot_box());
    dynamic_cast<engine::TextureRect&>(*s->get_child(0)).set_texture(icone);
    dynamic_cast<engine::Label&>(*s->get_child(1)).set_text(conta);
    // Whether the slot counts as filled follows from the icon: an empty path means an empty slot.
    UiKit::mark_slot(*s, !icone.empty(), equipado);
    return s;
}

TEST(UiPictures, the_kit_in_one_window) {
    for (const Vector2i tamanho : TAMANHOS) {
        SCOPED_TRACE(tamanho.x);
        // Made anew for each size and destroyed at the end of the pass, so no window, tree or
        // locale carries over.
        Tela t(tamanho, "en");
        engine::VBoxContainer* coluna = UiKit::centered_frame(*t.camada, 12, false, 720);
        coluna->add_child(UiKit::title("TEXT_SPELL"));
        auto* abas = coluna->add_child(fileira(2));
        abas->add_child(UiKit::tab_button("TEXT_SPELL", true));
        abas->add_child(UiKit::tab_button("TEXT_STANCE_44", false));
        abas->add_child(UiKit::tab_button("TEXT_AREA", false));
        auto* vao = abas->add_child(std::make_unique<Control>("Vao"));
        // An empty control that takes the spare width and so pushes the close button to the far
        // end of the row.
        vao->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        abas->add_child(UiKit::botao_fechar({}));

        auto* lados = coluna->add_child(fileira(UiKit::SPACE_XL));
        auto* esquerda = lados->add_child(std::make_unique<engine::VBoxContainer>("Esquerda"));
        esquerda->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        auto* direita = lados->add_child(std::make_unique<engine::VBoxContainer>("Direita"));
        // Both halves expand, so the two columns share the width of the row.
        direita->set_h_size_flags(Control::SIZE_EXPAND_FILL);

        esquerda->add_child(UiKit::section("TEXT_DAMAGE"));
        valor(*esquerda, "TEXT_RANGE", "6 SQM");
        valor(*esquerda, "Mana", UiKit::amount(1234567), UiKit::MANA);
        valor(*esquerda, "TEXT_COOLDOWN", "16s", UiKit::OK);
        esquerda->add_child(UiKit::section("TEXT_AREA"));
        auto* botoes = esquerda->add_child(fileira());
        botoes->add_child(UiKit::action_button("TEXT_CANCEL"));
        botoes->add_child(UiKit::action_button("TEXT_DROP", {}, true));
        botoes->add_child(UiKit::action_button("TEXT_ALL"))->set_disabled(true);
        esquerda->add_child(UiKit::toggle("TEXT_HITS", true, {}));
        esquerda->add_child(UiKit::toggle("TEXT_DURATION", false, {}));
        esquerda->add_child(UiKit::campo("TEXT_RANGE", false, "Ana de Sousa"));

        direita->add_child(UiKit::section("TEXT_DURATION"));
        // Empty, half full and full, each out of 100, to show both ends of the bar and the middle.
        const std::pair<engine::Color, int64_t> barras[] = {
            {UiKit::HEALTH, 0}, {UiKit::MANA, 50}, {UiKit::XP, 100}};
        for (const auto& [cor, atual] : barras) {
            auto* b = direita->add_child(UiKit::bar(cor, UiKit::PANEL_DARK, 300, 18));
            UiKit::set_bar(*b, atual, 100);
        }
        auto* pericia = direita->add_child(UiKit::skill_bar(300));
        // 3 of 4 fills three quarters of the bar, which is the 75% written over it.
        UiKit::set_bar(*pericia, 3, 4, "");
        UiKit::set_bar_text(*pericia, "75%");
        auto* slots = direita->add_child(fileira(4));
        const std::string pocao = "assets/icons/items/hp_potion.png";
        // The four looks of a slot: empty, filled with a count, empty but equipped, and filled
        // with the tooltip that the pointer opens below.
        slot(*slots, "", "", false);
        slot(*slots, pocao, "12", false);
        slot(*slots, "", "", true);
        QuorimItemSlot* sob = slot(*slots, pocao, "3", false);
        sob->set_tooltip_text("ITEM_HP_POTION_NAME\n\nRestores 50 health at once, a small sip for a long road.\nTEXT_SPELL");
        auto* ouro = direita->add_child(fileira(4));
        ouro->add_child(UiKit::coin(16));
        ouro->add_child(UiKit::label(UiKit::amount(15000), 15, UiKit::GOLD, false));

        // The layout has to run once before the pointer moves, or the slot's rectangle would not
        // yet be at its final place and the pointer could miss it.
        t.tree.step(0.016);
        t.mover(sob->get_global_rect().center());
        t.tree.step(0.6);  // the pointer rests: the slot's tooltip
        ASSERT_NE(t.gui->get_tooltip(), nullptr);
        // The tooltip has only just appeared; one more frame lets it settle before its texts are
        // measured and drawn.
        t.tree.step(0.016);
        // Child 0 of the column is the title, which was added first. Linear filtering is what
        // keeps scaled glyphs from showing hard pixel edges.
        EXPECT_EQ(dynamic_cast<engine::CanvasItem&>(*coluna->get_child(0)->get_child(0)).get_texture_filter(),
                  engine::CanvasItem::TextureFilter::LINEAR);
        EXPECT_FALSE(dynamic_cast<engine::TextureRect&>(*ouro->get_child(0)).get_texture().empty());
        t.confere_textos();
        t.guardar("ui_kit");
    }
}

TEST(UiPictures, ability_cards_of_a_stance_and_a_ground_aimed_spell) {
    for (const Vector2i tamanho : TAMANHOS) {
        SCOPED_TRACE(tamanho.x);
        Tela t(tamanho, "pt_BR");
        auto* centro = t.camada->add_child(std::make_unique<engine::CenterContainer>("Centro"));
        // Covers the whole screen, so the cards are centred on the screen and not on their own
        // size.
        centro->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
        auto* cartas = centro->add_child(fileira(UiKit::SPACE_XL));
        for (const char* caminho : {"data/abilities/knight_guard", "data/abilities/blizzard"}) {
            // The cast gives null both when nothing was loaded and when the resource is of another
            // type, and the assertion below stops on either.
            auto peca = std::dynamic_pointer_cast<const AbilityData>(Definitions::of(t.tree).loader().load(caminho));
            ASSERT_NE(peca, nullptr) << caminho;
            // criar takes a plain pointer, and peca keeps the definition alive while the card is
            // built from it.
            auto cartao = AbilityTooltip::criar(peca.get());
            // Keeps each card at its own height, aligned at the top, where filling would stretch
            // the shorter one to match its neighbour.
            cartao->set_v_size_flags(Control::SIZE_SHRINK_BEGIN);
            cartas->add_child(std::move(cartao));
        }
        t.tree.step(0.016);
        t.confere_textos();
        t.guardar("ability_cards");
    }
}

TEST(UiPictures, the_quantity_dialog_over_a_window) {
    for (const Vector2i tamanho : TAMANHOS) {
        SCOPED_TRACE(tamanho.x);
        Tela t(tamanho, "pt_BR");
        engine::VBoxContainer* coluna = UiKit::centered_frame(*t.camada, 12, false, 480);
        coluna->add_child(UiKit::title("TEXT_SPELL"));
        coluna->add_child(UiKit::section("TEXT_AREA"));
        auto grade = std::make_unique<engine::GridContainer>("Grade");
        grade->set_columns(8);
        // 24 slots in 8 columns make 3 rows. Every fifth one is filled, at 0, 5, 10, 15 and 20, so
        // the potions fall in different columns.
        for (int i = 0; i < 24; ++i) {
            auto caixa = UiKit::slot_box();
            if (i % 5 == 0) {
                dynamic_cast<engine::TextureRect&>(*caixa->get_child(0)).set_texture("assets/icons/items/hp_potion.png");
                dynamic_cast<engine::Label&>(*caixa->get_child(1)).set_text("12");
                UiKit::mark_slot(*caixa, true);
            }
            // The slot is moved into the grid, so its icon, count and mark have to be set before
            // this.
            grade->add_child(std::move(caixa));
        }
        // The grid's ownership passes on here, so grade must not be used afterwards.
        coluna->add_child(UiKit::grade_rolavel(std::move(grade), 140));
        const auto pocao = Definitions::of(t.tree).items().item("hp_potion");
        ASSERT_NE(pocao, nullptr);
        // The callback does nothing because no input confirms the dialog here; only its appearance
        // over the window is wanted.
        SeletorQuantidade::pedir(*t.camada, pocao.get(), 12, 5, "TEXT_DROP", [](int64_t) {});
        t.tree.step(0.016);
        // Found by its fixed name directly under camada, beside the frame. Without this check a
        // dialog that never opened would still yield a picture, only of the window alone.
        ASSERT_NE(t.camada->get_node_or_null(SeletorQuantidade::NOME), nullptr);
        t.confere_textos();
        t.guardar("quantity_dialog");
    }
}

}  // namespace
