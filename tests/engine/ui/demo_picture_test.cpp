/*
 * Builds one screen holding many kinds of control, draws it in a hidden software window, saves the
 * picture as a PNG and checks a few pixels whose colour is known. The fixture writes an icon,
 * opens the window, joins the tree, the Gui and a canvas layer, fills the layer and steps the tree
 * once before a test body starts. One test adds a menu and a tooltip on top, the other a dialog.
 * Sampled points depend on the margins and sizes chosen while building the screen, so moving a
 * control can move a check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/scene_tree.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/canvas_layer.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/render/window.hpp"
#include "engine/ui/accept_dialog.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/flow_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/popup_menu.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/rich_log.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/sdl_gui.hpp"
#include "engine/ui/separator.hpp"
#include "engine/ui/spin_box.hpp"
#include "engine/ui/stack_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "tests/support/temp_folder.hpp"

namespace engine {
namespace {

// The two colours the pixel checks look for; the screen is built with the same constants, so a
// change here stays in step.
const Color FUNDO = Color::rgba8(30, 60, 90);
const Color MARCA = Color::rgba8(230, 40, 40);

// Shapes of the drawing layer in a control of its own.
class Desenho final : public Control {
public:
    // The line and the triangle reach (115, 50), so this minimum size keeps the shapes inside the
    // control.
    Desenho() : Control("Desenho") { set_custom_minimum_size({120, 60}); }

protected:
    void _draw() override {
        // Covers the whole control first, so the shapes lie over it. Its bottom left corner stays
        // free of shapes, and a test samples the colour there.
        draw_rect({{0, 0}, get_size()}, {0.1f, 0.1f, 0.1f, 1});
        draw_rect({{4, 4}, {30, 20}}, {1, 0.8f, 0.2f, 1}, false, 2);
        draw_circle({55, 30}, 14, {0.3f, 0.8f, 0.4f, 1});
        draw_line({75, 10}, {115, 50}, {1, 1, 1, 1}, 2);
        draw_polygon({{80, 50}, {115, 50}, {98, 20}}, {0.4f, 0.5f, 1, 0.7f});
        // Shares its centre with the disc of radius 14, so at radius 20 a gap stays visible
        // between the two.
        draw_arc({55, 30}, 20, -2.5, 0.6, 24, {1, 0.4f, 0.8f, 1}, 3);
    }
};

// Writes a 16 by 16 icon with a white edge and a chequered inside. A failed ASSERT leaves only
// this function, so the caller carries on after it.
void escrever_icone(const std::filesystem::path& onde) {
    PixelBuffer p(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool borda = x == 0 || y == 0 || x == 15 || y == 15;
            // Integer division groups the pixels in squares of 4: at (5, 2) the sum is 1 + 0, odd,
            // so orange; at (5, 5) it is 2, so purple.
            p.set_pixel(x, y, borda ? Color{1, 1, 1, 1} : ((x / 4 + y / 4) % 2 ? Color{0.9f, 0.6f, 0.1f, 1} : Color{0.5f, 0.2f, 0.7f, 1}));
        }
    }
    std::string erro;
    ASSERT_TRUE(save_png(p, onde, &erro)) << erro;
}

// Makes a control, hands its ownership to the parent and returns a plain pointer for further
// settings. The pointer lives only as long as the parent keeps the child.
template <class T, class... A>
T* por(Node* pai, A&&... args) {
    return pai->add_child(std::make_unique<T>(std::forward<A>(args)...));
}

// Every kind of control and style on one screen.
void montar(CanvasLayer& camada) {
    // Added first, so it lies behind the rest of the screen. It ignores the mouse and so is not a
    // target for the pointer.
    auto* fundo = por<ColorRect>(&camada, "Fundo", FUNDO);
    fundo->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    fundo->set_mouse_filter(Control::MouseFilter::IGNORE);

    auto* margem = por<MarginContainer>(&camada);
    margem->set_anchors_and_offsets_preset(Control::LayoutPreset::FULL_RECT);
    // The margin leaves a strip 12 pixels wide where only the backdrop shows; the tests sample (3,
    // 3) inside it.
    margem->set_margin_all(12);
    auto* colunas = por<HBoxContainer>(margem);
    colunas->add_theme_constant_override("separation", 12);

    auto* esquerda = por<PanelContainer>(colunas, "Esquerda");
    // The left column takes the width that the right one, at least 250 wide, leaves over.
    esquerda->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    auto* lista = por<VBoxContainer>(esquerda);
    auto* titulo = por<Label>(lista, "Titulo", "Quorim — interface");
    titulo->add_theme_font_override("font", FontFace::BOLD);
    titulo->add_theme_font_size_override("font_size", 22);
    titulo->add_theme_constant_override("outline_size", 2);
    titulo->add_theme_color_override("font_shadow_color", {0, 0, 0, 0.6f});
    titulo->set_horizontal_alignment(Label::HAlign::CENTER);
    // Symbols and accented letters beyond ASCII, so that glyph coverage can be seen in the saved
    // picture.
    por<Label>(lista, "Simbolos", "★ × — → ← · ● ♛ • − ↻  ação ÑANDÚ")->add_theme_font_size_override("font_size", 12);
    auto* mono = por<Label>(lista, "Mono", "mono 0123456789");
    mono->add_theme_font_override("font", FontFace::MONO);
    mono->add_theme_font_size_override("font_size", 9);
    por<HSeparator>(lista);

    // One row shows the button states side by side: normal, held down, disabled, with an icon, and
    // focused.
    auto* botoes = por<HBoxContainer>(lista);
    por<Button>(botoes, "Normal", "Normal");
    auto* ligado = por<Button>(botoes, "Ligado", "Ligado");
    ligado->set_toggle_mode(true);
    ligado->set_pressed(true);
    auto* desligado = por<Button>(botoes, "Desligado", "Desligado");
    desligado->set_disabled(true);
    auto* icone = por<Button>(botoes, "Icone", "Ícone");
    icone->set_icon("icone.png", 16);
    por<VSeparator>(botoes);
    auto* focado = por<Button>(botoes, "Focado", "Foco");
    // Focus is asked for while the layer already hangs in the tree beside the Gui, so the layer
    // has to be added before this function runs.
    focado->grab_focus();

    auto* linha = por<HBoxContainer>(lista);
    auto* caixa = por<CheckBox>(linha, "Som", "Som");
    caixa->set_pressed(true);
    por<CheckBox>(linha, "Musica", "Música");
    auto* opcoes = por<OptionButton>(linha, "Idioma");
    opcoes->add_item("Português");
    opcoes->add_item("English");
    auto* numero = por<SpinBox>(linha, "Quantidade");
    // The maximum is set first, so the value is given against the final range.
    numero->set_max(99);
    numero->set_value(12);

    auto* campos = por<GridContainer>(lista);
    campos->set_columns(2);
    por<Label>(campos, "LNome", "Nome");
    auto* nome = por<LineEdit>(campos, "Nome");
    nome->set_text("Aventureira");
    nome->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    por<Label>(campos, "LSenha", "Senha");
    auto* senha = por<LineEdit>(campos, "Senha");
    senha->set_secret(true);
    senha->set_text("segredo");
    por<Label>(campos, "LBusca", "Busca");
    por<LineEdit>(campos, "Busca")->set_placeholder("procurar item…");
    por<Label>(campos, "LVolume", "Volume");
    auto* volume = por<HSlider>(campos, "Volume");
    volume->set_value(0.65);
    por<Label>(campos, "LCarga", "Carga");
    auto* carga = por<ProgressBar>(campos, "Carga");
    carga->set_value(70);
    carga->set_show_percentage(true);
    por<Label>(campos, "LBusy", "Busy");
    auto* ocupado = por<ProgressBar>(campos, "Ocupado");
    ocupado->set_indeterminate(true);

    auto* fluxo = por<FlowContainer>(lista);
    // The text doubles as the node name; a test later finds Escudo by it to raise a tooltip. Seven
    // buttons give the flow container something to wrap.
    for (const char* t : {"Espada", "Escudo", "Arco", "Poção", "Anel", "Capa", "Elmo"}) {
        por<Button>(fluxo, t, t);
    }

    auto* direita = por<VBoxContainer>(colunas, "Direita");
    direita->set_custom_minimum_size({250, 0});
    auto* estilos = por<HBoxContainer>(direita);
    // Three styles that use different parts of the box: round corners with a shadow, a border on a
    // single side, and an outline without a centre.
    StyleBox redondo = StyleBox::make_flat({0.8f, 0.3f, 0.3f, 1});
    redondo.corner_radius = 12;
    redondo.shadow_size = 6;
    redondo.shadow_color = {0, 0, 0, 0.5f};
    StyleBox aba = StyleBox::make_flat({0.2f, 0.2f, 0.25f, 0.6f});
    aba.border_width = {0, 0, 0, 3};
    aba.border_color = {1, 0.8f, 0.2f, 1};
    StyleBox contorno = StyleBox::make_flat({0, 0, 0, 0});
    contorno.draw_center = false;
    contorno.border_width = {1, 2, 1, 2};
    contorno.border_color = {0.5f, 0.9f, 1, 1};
    contorno.corner_radius = 4;
    for (const StyleBox& s : {redondo, aba, contorno}) {
        auto* amostra = por<Panel>(estilos);
        amostra->add_theme_stylebox_override("panel", s);
        amostra->set_custom_minimum_size({70, 40});
    }
    auto* pilha = por<StackContainer>(direita);
    // The stack lays its children over one another, so the picture goes in first and the mark,
    // added next, lies on top.
    auto* figura = por<TextureRect>(pilha, "Figura", "icone.png");
    figura->set_expand(true);
    figura->set_stretch_mode(TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    figura->set_custom_minimum_size({250, 48});
    auto* selo = por<ColorRect>(pilha, "Marca", MARCA);
    selo->set_custom_minimum_size({12, 12});
    // Shrinking to the end across and to the beginning down puts the 12 by 12 mark in the top
    // right corner. Its size leaves 6 pixels around the centre, where a test reads the colour.
    selo->set_h_size_flags(Control::SIZE_SHRINK_END);
    selo->set_v_size_flags(Control::SIZE_SHRINK_BEGIN);
    por<Desenho>(direita);

    auto* rolo = por<ScrollContainer>(direita, "Rolo");
    // Only 110 pixels high and following its end, so the eight log lines must overflow it and
    // leave it scrolled down; a test relies on both.
    rolo->set_custom_minimum_size({0, 110});
    rolo->set_follow_end(true);
    auto* log = por<RichLog>(rolo, "Log");
    log->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    for (int i = 0; i < 8; ++i) {
        log->push_color(i % 2 ? Color{0.6f, 0.9f, 0.6f, 1} : Color{0.9f, 0.8f, 0.5f, 1});
        // The brackets and tags go in through add_text as part of the message; the bold style
        // comes from push_bold below.
        log->add_text("[Ana] <b>" + std::to_string(i) + "</b> ");
        // Closes the colour before bold is opened, so the two styles do not nest and nothing
        // carries over to the next line.
        log->pop();
        log->push_bold();
        log->add_text("olá!");
        log->pop();
        log->newline();
    }
    auto* centro = por<CenterContainer>(direita);
    // Takes the height left in the column, which gives the label room to be centred in.
    centro->set_v_size_flags(Control::SIZE_EXPAND_FILL);
    auto* aviso = por<Label>(centro, "Aviso", "Centro");
    aviso->add_theme_color_override("font_color", {1, 0.9f, 0.3f, 1});
}

// A hidden software window of 800×600 and a tree with a `Gui` measuring
// with its fonts; `montar` has put every control on the screen layer.
class Tela : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment. It has to come
        // before the window is created, since SDL picks its video driver when video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The icon must be on disk, and its folder added to fs, before the controls that name
        // icone.png are built and drawn.
        escrever_icone(pasta / "icone.png");
        ASSERT_TRUE(fs.add_base(pasta.path()));
        Window::Settings ajustes;
        ajustes.size = {800, 600};
        ajustes.software = true;
        ajustes.hidden = true;
        ajustes.vsync = false;
        janela = Window::create(ajustes, fs, &erro);
        ASSERT_TRUE(janela) << erro;
        // Controls reach their pictures through the tree, so it needs the same file system as the
        // window.
        tree.set_game_fs(fs);
        gui = tree.get_root()->add_child(std::make_unique<Gui>());
        // Ties the Gui to this renderer before the controls are built, so text is measured with
        // the fonts that will draw it.
        attach_sdl_platform(*gui, janela->renderer());
        // Must match the window's size, or the anchored controls would be laid out for another
        // screen.
        gui->set_viewport_size({800, 600});
        camada = tree.get_root()->add_child(std::make_unique<CanvasLayer>("Ui", 10));
        montar(*camada);
        // Runs the tree once so that the test bodies start from a screen that has already been
        // processed.
        tree.step(0.3);
    }

    // Draws the tree and keeps the picture under the test output folder.
    PixelBuffer fotografar(const char* nome) {
        Renderer& r = janela->renderer();
        r.draw_tree(tree);
        auto quadro = r.read_pixels(&erro);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The test goes on, so a picture of one pixel stands in when reading
        // fails.
        EXPECT_TRUE(quadro) << erro;
        const std::filesystem::path saida = std::filesystem::path(QUORIM_TEST_OUTPUT_DIR) / nome;
        std::filesystem::create_directories(saida.parent_path());
        // The left side guards the dereference: with no picture, nothing is saved and the check
        // fails.
        EXPECT_TRUE(quadro && save_png(*quadro, saida, &erro)) << erro;
        return quadro ? *quadro : PixelBuffer(1, 1);
    }

    // Members are destroyed in reverse order: first the tree with its controls and Gui, then the
    // window whose renderer they use, then the file system and its folder. Reordering them would
    // break that.
    testing::TempFolder pasta;
    GameFs fs;
    std::string erro;
    std::unique_ptr<Window> janela;
    SceneTree tree;
    // Both pointers are borrowed from the tree, which owns the nodes.
    Gui* gui = nullptr;
    CanvasLayer* camada = nullptr;
};

// Checks one pixel, cutting the point's fractions off to find it. The tolerance of 0.03 is about 7
// steps of 255, and opacity is not compared.
void perto(const PixelBuffer& p, Vector2 ponto, Color c) {
    const Color got = p.get_pixel(static_cast<int>(ponto.x), static_cast<int>(ponto.y));
    EXPECT_NEAR(got.r, c.r, 0.03) << ponto.x << "," << ponto.y;
    EXPECT_NEAR(got.g, c.g, 0.03) << ponto.x << "," << ponto.y;
    EXPECT_NEAR(got.b, c.b, 0.03) << ponto.x << "," << ponto.y;
}

TEST_F(Tela, renders_every_control_kind_to_a_png) {
    // A menu open and a tooltip showing, over everything.
    auto* menu = camada->add_child(std::make_unique<PopupMenu>("Menu"));
    menu->add_separator("Ações");
    menu->add_item("Usar");
    menu->add_check_item("Favorito", -1, true);
    menu->add_item("Largar");
    // Entries count from 0 with the separator included: Ações 0, Usar 1, Favorito 2, Largar 3.
    // This greys out Largar.
    menu->set_item_disabled(3, true);
    menu->popup({560, 360});
    auto* botao = dynamic_cast<Control*>(camada->find_child("Escudo"));
    ASSERT_NE(botao, nullptr);
    botao->set_tooltip_text("Escudo de carvalho\nDefesa +3 · leve");
    botao->set_tooltip_first_line_title(true);
    InputEvent mover;
    mover.type = InputEvent::Type::MOUSE_MOTION;
    // The event needs screen coordinates, so a point 5 pixels inside the button is carried through
    // its transform; the test then holds wherever the flow container placed it.
    mover.position = botao->get_screen_transform().xform(Vector2{5, 5});
    gui->input(mover);
    // The tooltip appears only after the pointer has rested for a while, so time has to pass after
    // the motion event.
    tree.step(0.6);
    ASSERT_NE(gui->get_tooltip(), nullptr);

    const PixelBuffer quadro = fotografar("ui_demo.png");
    perto(quadro, {3, 3}, FUNDO);
    auto* selo = dynamic_cast<Control*>(camada->find_child("Marca"));
    ASSERT_NE(selo, nullptr);
    perto(quadro, selo->get_global_rect().center(), MARCA);
    // The log scrolled to its end: its first lines are clipped, never drawn over the shapes above.
    auto* rolo = dynamic_cast<ScrollContainer*>(camada->find_child("Rolo"));
    ASSERT_NE(rolo, nullptr);
    // Shows that the log really overflowed; otherwise the clipping check below would prove
    // nothing.
    EXPECT_GT(rolo->get_v_scroll(), 0);
    const Rect2 acima = camada->find_child("Desenho")->as<Control>()->get_global_rect();
    // Two pixels in from the bottom left of the drawing, where only its dark backing lies. Log
    // lines spilling upwards out of the scroll area would change this colour.
    perto(quadro, {acima.position.x + 2, acima.end().y - 2}, {0.1f, 0.1f, 0.1f, 1});
}

TEST_F(Tela, a_dialog_with_a_custom_control_dims_the_screen_under_it) {
    auto* dialogo = camada->add_child(std::make_unique<ConfirmationDialog>("Largar"));
    dialogo->set_title("Largar item");
    dialogo->set_text("Quantas poções você quer largar no chão?");
    auto numero = std::make_unique<SpinBox>("Quantidade");
    numero->set_max(20);
    numero->set_value(5);
    // Ownership moves to the dialog, so numero must not be used after this line.
    dialogo->add_content(std::move(numero));
    dialogo->set_ok_button_text("Largar");
    dialogo->set_cancel_button_text("Cancelar");
    dialogo->popup_centered({300, 0});
    // No step is run between opening and drawing, so the shade has to be there in the first
    // picture after the popup.
    const PixelBuffer quadro = fotografar("ui_dialog.png");
    // Half-black shade over the background colour.
    perto(quadro, {3, 3}, {FUNDO.r * 0.5f, FUNDO.g * 0.5f, FUNDO.b * 0.5f, 1});
    // The shade must also catch the pointer, so that controls under an open dialog cannot be
    // reached.
    EXPECT_EQ(gui->find_control_at({3, 3})->get_name(), "Shade");
}

}  // namespace
}  // namespace engine
