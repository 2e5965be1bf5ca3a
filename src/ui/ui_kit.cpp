/*
 * Builds the shared look of the interface and its ready-made controls from the palette and sizes
 * of `UiKit`. `panel_style` is the base that the style helpers adjust, `fazer_tema` gathers boxes,
 * colours and icons into the theme `game_theme` hands out, and the builders put overrides of their
 * own on top. The kit keeps no record of the controls it returns: later calls such as `set_bar`
 * and `ajustar_slots` reach the parts by child index, and `texto_do_campo` by name. The order of
 * the `add_child` calls in `bar` and `slot_box` is therefore a contract. What a slot must remember
 * is kept on the slot, in its metadata and its icon's texture.
 */
#include "src/ui/ui_kit.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/scene_tree.hpp"
#include "engine/core/text_format.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/modal_shade.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/core/definitions.hpp"
#include "src/core/item_data.hpp"
#include "src/ui/localized_binding.hpp"
#include "src/ui/quorim_item_slot.hpp"
#include "src/ui/ui_locale.hpp"

using engine::Color;
using engine::Control;
using engine::StyleBox;

namespace {

constexpr Color PRETO_SOMBRA{0.0f, 0.0f, 0.0f, static_cast<float>(UiKit::SHADOW_ALPHA)};
constexpr Color SOMBRA_DO_TEXTO{0.0f, 0.0f, 0.0f, 0.8f};
constexpr Color TRANSPARENTE{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Color BRANCO{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color BRILHO{1.0f, 1.0f, 1.0f, 0.18f};
constexpr Color SOMBRA_DO_FUNDO{0.0f, 0.0f, 0.0f, 0.38f};

constexpr int MARCA = 14;         // side of a check-box mark
constexpr int MARCA_DENTRO = 6;   // side of the tick square inside it
// Centres the tick square: 4 pixels before it, 6 of square and 4 after it make the 14 of `MARCA`.
// Change the three numbers together.
constexpr int MARCA_MARGEM = 4;   // where the tick square starts
constexpr int PEGADOR_LARGO = 8;  // a slider's grabber
constexpr int PEGADOR_ALTO = 14;
constexpr int ICONE_DO_SLOT = 32;
constexpr int CONTORNO_DO_NUMERO = 4;
constexpr int TAMANHO_DO_NUMERO = 13;
// Used only by `grade_rolavel` to reckon a width. Nothing here sets it on a grid, so a caller's
// grid with wider gaps needs more room than that method reserves.
constexpr double VAO_DO_SLOT = 4.0;   // between the boxes of a grid
constexpr double BARRA_DE_ROLAGEM = 16.0;
constexpr double PARTE_MINIMA = 0.001;  // a bar fill at or below this share is not drawn

// The kinds whose text turns gold under the pointer and with the focus.
constexpr const char* KINDS_DE_TEXTO[] = {"Button", "CheckBox", "OptionButton", "LineEdit", "PopupMenu"};
// The kinds that take the per-state boxes.
constexpr const char* KINDS_DE_CAIXA[] = {"Button", "OptionButton", "LineEdit"};

// All five states of a kind are built here with the same border width and margins, so only colours
// differ and the text keeps its place when the state changes.
StyleBox caixa_de_estado(Color fundo, Color borda) {
    StyleBox s = UiKit::panel_style(fundo, borda, 1.0, 0.0, UiKit::RADIUS);
    s.content_margin = {UiKit::SPACE_SM, UiKit::SPACE_XS, UiKit::SPACE_SM, UiKit::SPACE_XS};
    return s;
}

// With the centre not drawn, only the 2-pixel gold border is left, so this box marks the focus
// without a fill of its own.
StyleBox contorno_de_foco() {
    StyleBox s = UiKit::panel_style(TRANSPARENTE, UiKit::GOLD, 2.0, 0.0, UiKit::RADIUS_SLOT);
    s.draw_center = false;
    return s;
}

// The border has no width, so `cor` shows as one plain block. The margins of 2 above and below add
// up to 4 pixels of height.
StyleBox chapado(Color cor) {
    StyleBox s = UiKit::panel_style(cor, cor, 0.0, 0.0, 0.0);
    s.content_margin[engine::SIDE_TOP] = 2.0;
    s.content_margin[engine::SIDE_BOTTOM] = 2.0;
    return s;
}

// Draws a check-box mark in code, so no image file is needed. The outermost ring, rows and columns
// 0 and 13, takes the border colour and the rest the dark fill; `miolo` is read only when
// `marcada` is true.
std::shared_ptr<const engine::PixelBuffer> marca(bool marcada, Color miolo) {
    auto p = std::make_shared<engine::PixelBuffer>(MARCA, MARCA);
    for (int y = 0; y < MARCA; ++y) {
        for (int x = 0; x < MARCA; ++x) {
            const bool borda = x == 0 || y == 0 || x == MARCA - 1 || y == MARCA - 1;
            p->set_pixel(x, y, borda ? UiKit::BORDER_FORTE : UiKit::PANEL_DARK);
        }
    }
    if (marcada) {
        // Paints pixels 4 to 9 both ways over the dark fill, so this has to come after the first
        // pass.
        for (int y = MARCA_MARGEM; y < MARCA_MARGEM + MARCA_DENTRO; ++y) {
            for (int x = MARCA_MARGEM; x < MARCA_MARGEM + MARCA_DENTRO; ++x) {
                p->set_pixel(x, y, miolo);
            }
        }
    }
    return p;
}

// A solid rectangle without a border, used for the slider's grabbers.
std::shared_ptr<const engine::PixelBuffer> bloco(int w, int h, Color cor) {
    auto p = std::make_shared<engine::PixelBuffer>(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p->set_pixel(x, y, cor);
        }
    }
    return p;
}

// Starts from a copy of the engine's default theme, so any entry not set below keeps the default's
// value. The kind and entry names are plain strings: they must match what the controls ask for,
// and the compiler cannot check them.
engine::Theme fazer_tema() {
    engine::Theme t = *engine::Theme::get_default();
    t.set_default_font_size(UiKit::FONT_SIZE);
    for (const char* kind : {"Label", "Button", "CheckBox", "OptionButton", "LineEdit", "PopupMenu", "RichLog",
                             "TooltipLabel"}) {
        t.set_font("font", kind, UiKit::BODY);
    }
    t.set_color("font_color", "Label", UiKit::TEXT);
    // These kinds share one rule: plain text at rest, gold when hovered or focused, dim when
    // disabled.
    for (const char* kind : KINDS_DE_TEXTO) {
        t.set_color("font_color", kind, UiKit::TEXT);
        t.set_color("font_hover_color", kind, UiKit::GOLD);
        t.set_color("font_focus_color", kind, UiKit::GOLD);
        // A ticked check box stays "pressed": its text keeps the plain colour.
        t.set_color("font_pressed_color", kind, std::string_view(kind) == "CheckBox" ? UiKit::TEXT : UiKit::GOLD);
        t.set_color("font_disabled_color", kind, UiKit::DIM);
    }
    // CheckBox and PopupMenu are left out of this loop: they take their text colours above but no
    // state boxes here. The focus box is a filled one, which `estilos_de_botao` replaces with a
    // bare outline on the kit's own buttons.
    for (const char* kind : KINDS_DE_CAIXA) {
        t.set_stylebox("normal", kind, caixa_de_estado(UiKit::PANEL_DARK, UiKit::BORDER));
        t.set_stylebox("hover", kind, caixa_de_estado(UiKit::PANEL_SECONDARY, UiKit::GOLD));
        t.set_stylebox("pressed", kind, caixa_de_estado(UiKit::PANEL_SECONDARY, UiKit::GOLD));
        t.set_stylebox("focus", kind, caixa_de_estado(UiKit::PANEL_SECONDARY, UiKit::GOLD));
        t.set_stylebox("disabled", kind, caixa_de_estado(UiKit::PANEL_SECONDARY, UiKit::BORDER));
    }
    t.set_color("caret_color", "LineEdit", UiKit::TEXT);
    t.set_color("font_placeholder_color", "LineEdit", UiKit::DIM);
    // Gold at 0.4 opacity, so selected text is tinted rather than covered.
    t.set_color("selection_color", "LineEdit", {UiKit::GOLD.r, UiKit::GOLD.g, UiKit::GOLD.b, 0.4f});

    t.set_stylebox("panel", "PopupMenu", UiKit::panel_style(UiKit::PANEL, UiKit::BORDER_FORTE, 1.0, 4.0));
    t.set_stylebox("hover", "PopupMenu", UiKit::panel_style(UiKit::PANEL_SECONDARY, UiKit::GOLD, 1.0, 0.0));

    // Built apart because it needs an 8-pixel margin on every side, which `panel_style` has no
    // parameter for.
    StyleBox dica = UiKit::panel_style(UiKit::PANEL_DARK, UiKit::GOLD, 1.0, 4.0);
    dica.set_content_margin_all(UiKit::SPACE_SM);
    t.set_stylebox("panel", "TooltipPanel", dica);
    t.set_color("font_color", "TooltipLabel", UiKit::TEXT);
    t.set_font_size("font_size", "TooltipLabel", 14);

    t.set_icon("checked", "CheckBox", {"ui_kit/checked", marca(true, UiKit::GOLD)});
    t.set_icon("checked_disabled", "CheckBox", {"ui_kit/checked_disabled", marca(true, UiKit::DIM)});
    t.set_icon("unchecked", "CheckBox", {"ui_kit/unchecked", marca(false, UiKit::GOLD)});
    t.set_icon("unchecked_disabled", "CheckBox", {"ui_kit/unchecked_disabled", marca(false, UiKit::DIM)});
    // The same 14 as the side of the mark images above, so the size the control is told and the
    // size of the pictures change together.
    t.set_constant("check_size", "CheckBox", MARCA);

    t.set_stylebox("slider", "HSlider", chapado(UiKit::PANEL_DARK));
    t.set_stylebox("grabber_area", "HSlider", chapado(UiKit::GOLD));
    t.set_stylebox("grabber_area_highlight", "HSlider", chapado(UiKit::GOLD));
    t.set_icon("grabber", "HSlider", {"ui_kit/grabber", bloco(PEGADOR_LARGO, PEGADOR_ALTO, UiKit::GOLD)});
    // The highlighted grabber is the only one in the text colour. The others are gold, like the
    // track area behind them.
    t.set_icon("grabber_highlight", "HSlider",
               {"ui_kit/grabber_highlight", bloco(PEGADOR_LARGO, PEGADOR_ALTO, UiKit::TEXT)});
    // Same name and same pixels as the normal grabber, so a disabled slider's handle looks no
    // different.
    t.set_icon("grabber_disabled", "HSlider", {"ui_kit/grabber", bloco(PEGADOR_LARGO, PEGADOR_ALTO, UiKit::GOLD)});
    t.set_constant("grabber_size", "HSlider", PEGADOR_LARGO);
    return t;
}

// Overrides sit on the button itself and so take the place of the theme's boxes for these four
// states. "disabled" is not among them: `action_button` sets its own, while `tab_button` leaves it
// to the theme.
void estilos_de_botao(Control& b, const StyleBox& normal, const StyleBox& hover, const StyleBox& pressed) {
    b.add_theme_stylebox_override("normal", normal);
    b.add_theme_stylebox_override("hover", hover);
    b.add_theme_stylebox_override("pressed", pressed);
    b.add_theme_stylebox_override("focus", contorno_de_foco());
}

// Only the bottom edge drawn, `espessura` wide.
StyleBox aba(Color fundo, Color borda, double espessura) {
    // `panel_style` sets all four border widths at once, so it is called with 0 and the bottom
    // edge is widened afterwards; the other way round would erase it.
    StyleBox s = UiKit::panel_style(fundo, borda, 0.0, 0.0, UiKit::RADIUS);
    s.border_width[engine::SIDE_BOTTOM] = espessura;
    s.content_margin[engine::SIDE_LEFT] = UiKit::SPACE_MD;
    s.content_margin[engine::SIDE_RIGHT] = UiKit::SPACE_MD;
    return s;
}

// The first match wins: pointer, then equipped, then filled or empty. `cheio` therefore matters
// only for a box that is neither hovered nor equipped. SLOT_HOVER and SLOT_EQUIPADO are both GOLD
// in the palette, so the first two cases look alike until one of those entries changes.
StyleBox visual_do_slot(bool cheio, bool equipado, bool sob_o_ponteiro) {
    if (sob_o_ponteiro) {
        return UiKit::panel_style(UiKit::SLOT_FILLED, UiKit::SLOT_HOVER, 2.0, 0.0, UiKit::RADIUS_SLOT);
    }
    if (equipado) {
        return UiKit::panel_style(UiKit::SLOT_FILLED, UiKit::SLOT_EQUIPADO, 2.0, 0.0, UiKit::RADIUS_SLOT);
    }
    return UiKit::panel_style(cheio ? UiKit::SLOT_FILLED : UiKit::SLOT, UiKit::SLOT_BORDER, 1.0, 0.0,
                              UiKit::RADIUS_SLOT);
}

// The heading of a section or a title: its text comes from the binding,
// written at once when `agora`, else once the heading enters a tree.
std::unique_ptr<engine::Label> titulo_ligado(std::string_view chave, engine::FontFace face, int tamanho,
                                             bool centrado, bool agora) {
    // Created empty, since the text is the binding's to write. `label` sets the BODY face, which
    // the next line replaces with the caller's.
    auto l = UiKit::label({}, tamanho, UiKit::GOLD, centrado);
    l->add_theme_font_override("font", face);
    l->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    l->set_auto_translate(false);  // the binding writes the translation itself
    LocalizedBinding* ligacao = UiLocale::bind(*l, "text", chave, engine::Variant::array(), true);
    // `bind` may give back null, in which case the label just stays empty here.
    if (agora && ligacao) {
        ligacao->refresh();
    }
    return l;
}

// Strips the six ASCII white-space characters from both ends and leaves inner ones alone. For "
// ana \n", `a` is 2 and `b` is 4, so three characters from position 2 give "ana".
std::string aparado(std::string_view s) {
    constexpr std::string_view BRANCOS = " \t\r\n\f\v";
    const auto a = s.find_first_not_of(BRANCOS);
    // Text that is empty or all blanks has no first character to keep. Without this return,
    // `substr` would be given `npos` and throw on a position past the end.
    if (a == std::string_view::npos) {
        return {};
    }
    const auto b = s.find_last_not_of(BRANCOS);
    return std::string(s.substr(a, b - a + 1));
}

}  // namespace

// The only place that pairs a face with its file. Controls name just the face, so another font
// file needs no change in any builder.
void UiKit::load_fonts(engine::TextMeasure& measure) {
    measure.load_face(BODY, BODY_FILE);
    measure.load_face(BOLD, BOLD_FILE);
    measure.load_face(TITLE, TITLE_FILE);
}

// Other helpers take the returned style and change single fields of it, so a new default here
// reaches nearly every box of the kit. The shadow colour is set even when `sombra` is 0, which
// lets a caller raise the size later without choosing a colour.
StyleBox UiKit::panel_style(Color fundo, Color borda, double espessura, double sombra, double raio) {
    StyleBox s = StyleBox::make_flat(fundo, 0.0);
    s.border_color = borda;
    s.set_border_width_all(espessura);
    s.corner_radius = raio;
    s.shadow_size = sombra;
    s.shadow_color = PRETO_SOMBRA;
    return s;
}

// Only the side margins are widened, to 8 pixels. Buttons get their height from the minimum size
// `action_button` gives them, not from this box.
StyleBox UiKit::button_style(Color background, Color border) {
    StyleBox s = panel_style(background, border, 1.0, 0.0, RADIUS);
    s.content_margin[engine::SIDE_LEFT] = SPACE_SM;
    s.content_margin[engine::SIDE_RIGHT] = SPACE_SM;
    return s;
}

// The static local is built on the first call, and the language guarantees that this happens once
// even if several threads arrive together. The default theme must be ready by then, because
// `fazer_tema` copies it.
std::shared_ptr<const engine::Theme> UiKit::game_theme() {
    // One theme for the process, read-only once built, shared by every window.
    static const std::shared_ptr<const engine::Theme> TEMA = std::make_shared<const engine::Theme>(fazer_tema());
    return TEMA;
}

// Font, size, colour and shadow are overrides on the label itself, so they hold whichever theme
// its window uses. The shadow falls one pixel right and one down.
std::unique_ptr<engine::Label> UiKit::label(std::string texto, int tamanho, Color cor, bool centralizado) {
    auto l = std::make_unique<engine::Label>("Label", std::move(texto));
    l->add_theme_font_override("font", BODY);
    l->add_theme_font_size_override("font_size", tamanho);
    l->add_theme_color_override("font_color", cor);
    l->add_theme_color_override("font_shadow_color", SOMBRA_DO_TEXTO);
    l->add_theme_constant_override("shadow_offset_x", 1);
    l->add_theme_constant_override("shadow_offset_y", 1);
    l->set_horizontal_alignment(centralizado ? engine::Label::HAlign::CENTER : engine::Label::HAlign::LEFT);
    return l;
}

// A line one pixel high. `largura` is only its least width, since the expand flag lets it grow to
// the space it is given; with 0 it depends wholly on that space. It ignores the mouse so that it
// never takes a click.
std::unique_ptr<Control> UiKit::rule(double largura) {
    auto r = std::make_unique<engine::ColorRect>("Rule", BORDER);
    r->set_custom_minimum_size({largura, 1.0});
    r->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    r->set_mouse_filter(Control::MouseFilter::IGNORE);
    return r;
}

// Child 0 is the heading and child 1 the line below it; callers add their content after those two.
// `centrado` affects the heading alone.
std::unique_ptr<engine::VBoxContainer> UiKit::section(std::string_view titulo, bool centrado) {
    auto caixa = std::make_unique<engine::VBoxContainer>("Section");
    caixa->add_theme_constant_override("separation", 3);
    // Shown before the section is in any window, and kept on every change of language.
    caixa->add_child(titulo_ligado(titulo, BOLD, 13, centrado, true));
    caixa->add_child(rule());
    return caixa;
}

std::unique_ptr<engine::VBoxContainer> UiKit::title(std::string_view texto) {
    auto caixa = std::make_unique<engine::VBoxContainer>("Title");
    caixa->add_theme_constant_override("separation", 4);
    caixa->add_child(titulo_ligado(texto, BODY, 15, true, false));
    caixa->add_child(rule());
    return caixa;
}

// Child 0 is the name and child 1 the value. The name's least width makes the values of stacked
// rows start at the same place, as long as no name is wider than `largura`.
std::unique_ptr<engine::HBoxContainer> UiKit::value_row(std::string rotulo, Color cor_valor, double largura) {
    auto linha = std::make_unique<engine::HBoxContainer>("ValueRow");
    linha->add_theme_constant_override("separation", 6);
    auto nome = label(std::move(rotulo), 14, TEXT_SECONDARY, false);
    nome->set_custom_minimum_size({largura, 0.0});
    nome->set_vertical_alignment(engine::Label::VAlign::CENTER);
    linha->add_child(std::move(nome));
    auto valor = label({}, 15, cor_valor, false);
    valor->set_horizontal_alignment(engine::Label::HAlign::RIGHT);
    valor->set_vertical_alignment(engine::Label::VAlign::CENTER);
    // The value takes all the width left over, which is what lets its right alignment push it to
    // the row's far edge.
    valor->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    linha->add_child(std::move(valor));
    return linha;
}

// Builds parent, centre, frame, margins and column from the outside in. The returned column is
// borrowed: the parent owns the whole chain, so the pointer dies with it.
engine::VBoxContainer* UiKit::centered_frame(engine::Node& parent, double margem, bool modal, double largura) {
    if (modal) {
        // Added before the centre, so the shade comes earlier among the parent's children than the
        // frame it belongs behind.
        auto sombra = std::make_unique<engine::ModalShade>("Shade", SOMBRA_DO_FUNDO);
        sombra->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
        parent.add_child(std::move(sombra));
    }
    auto centro = std::make_unique<engine::CenterContainer>("Center");
    centro->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    // The centre covers the whole parent, so it must ignore the mouse or the empty area around the
    // frame would take the clicks.
    centro->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* painel = centro->add_child(std::make_unique<engine::PanelContainer>("Frame"));
    painel->set_theme(game_theme());
    painel->add_theme_stylebox_override("panel", panel_style(PANEL, BORDER_FORTE, 1.0, 10.0, RADIUS_SLOT));
    auto* margens = painel->add_child(std::make_unique<engine::MarginContainer>("Margins"));
    margens->set_margin_all(margem);
    auto* coluna = margens->add_child(std::make_unique<engine::VBoxContainer>("Column"));
    coluna->add_theme_constant_override("separation", 8);
    // A width of 0 or less leaves the column with no least width, so its content decides.
    if (largura > 0.0) {
        coluna->set_custom_minimum_size({largura, 0.0});
    }
    // Moving `centro` hands over ownership without moving the nodes themselves, so `coluna` still
    // points at the same column afterwards.
    parent.add_child(std::move(centro));
    return coluna;
}

// `ativa` is read only while building: nothing in the kit switches a tab later, so a caller
// changes it by building the tabs again or by overriding the styles. No handler is connected
// either; the caller connects `pressed`.
std::unique_ptr<engine::Button> UiKit::tab_button(std::string texto, bool ativa) {
    auto b = std::make_unique<engine::Button>("Tab", std::move(texto));
    b->set_theme(game_theme());
    b->add_theme_font_override("font", BODY);
    b->add_theme_font_size_override("font_size", 15);
    b->set_custom_minimum_size({0.0, 32.0});
    const Color texto_cor = ativa ? SLOT_EQUIPADO : TEXT;
    b->add_theme_color_override("font_color", texto_cor);
    b->add_theme_color_override("font_hover_color", SLOT_EQUIPADO);
    b->add_theme_color_override("font_pressed_color", SLOT_EQUIPADO);
    // The active tab has a gold bottom edge 2 pixels wide, an idle one a dim edge of 1. Hovered
    // and pressed tabs take the active look.
    const StyleBox normal = ativa ? aba(PANEL_SECONDARY, SLOT_EQUIPADO, 2.0) : aba(PANEL_DARK, BORDER, 1.0);
    const StyleBox sob = aba(PANEL_SECONDARY, SLOT_EQUIPADO, 2.0);
    estilos_de_botao(*b, normal, sob, sob);
    return b;
}

// The text at rest and the normal border follow `destaque`; hover, pressed and disabled look the
// same either way. `altura` is a least height, beside a least width of 36.
std::unique_ptr<engine::Button> UiKit::action_button(std::string texto, std::function<void()> acao, bool destaque,
                                                     double altura) {
    auto b = std::make_unique<engine::Button>("ActionButton", std::move(texto));
    b->set_theme(game_theme());
    b->add_theme_font_override("font", BODY);
    b->add_theme_font_size_override("font_size", 15);
    b->set_custom_minimum_size({36.0, altura});
    b->add_theme_color_override("font_color", destaque ? SLOT_EQUIPADO : TEXT);
    b->add_theme_color_override("font_hover_color", SLOT_EQUIPADO);
    b->add_theme_color_override("font_pressed_color", SLOT_EQUIPADO);
    b->add_theme_color_override("font_disabled_color", DIM);
    estilos_de_botao(*b, button_style(SLOT, destaque ? SLOT_EQUIPADO : SLOT_BORDER), button_style(PANEL_SECONDARY, SLOT_HOVER),
                     button_style(PANEL_DARK, SLOT_EQUIPADO));
    b->add_theme_stylebox_override("disabled", panel_style(PANEL_DARK, BORDER, 1.0, 0.0));
    // An empty function is never connected, because calling one throws. The test has to come
    // before the move below, which empties `acao`.
    if (acao) {
        engine::Button* bruto = b.get();
        b->pressed.connect([acao = std::move(acao)] { acao(); }, bruto);
    }
    return b;
}

std::unique_ptr<engine::Button> UiKit::botao_fechar(std::function<void()> acao) {
    // The sign is written as its two UTF-8 bytes, so the string does not depend on the encoding
    // the source is read in.
    auto b = action_button("\xC3\x97", std::move(acao), false, 44.0);  // ×
    b->set_name("Close");
    // Runs after `action_button` to replace its 36-pixel least width, which makes the button a
    // 44-pixel square; the font size of 15 is replaced by 22 the same way.
    b->set_custom_minimum_size({44.0, 44.0});
    b->add_theme_font_size_override("font_size", 22);
    // Keeps the button at the top at its own height instead of stretching it down a taller row.
    b->set_v_size_flags(Control::SIZE_SHRINK_BEGIN);
    return b;
}

// `action` receives the new state on each toggle. It may be empty, and then nothing is connected.
std::unique_ptr<engine::CheckBox> UiKit::toggle(std::string texto, bool checked, std::function<void(bool)> action) {
    auto c = std::make_unique<engine::CheckBox>("Toggle", std::move(texto));
    c->set_theme(game_theme());
    // Sets the starting state silently and before the connection, so `action` hears only of later
    // changes and not of the value the caller passed in.
    c->set_pressed_no_signal(checked);
    if (action) {
        engine::CheckBox* bruto = c.get();
        c->toggled.connect([action = std::move(action)](bool ligado) { action(ligado); }, bruto);
    }
    return c;
}

// The label is child 0 and the field child 1, but readers go by the name `CAMPO`, so more controls
// can be added to the box without breaking `texto_do_campo`.
std::unique_ptr<engine::VBoxContainer> UiKit::campo(std::string rotulo, bool oculto, std::string valor) {
    auto caixa = std::make_unique<engine::VBoxContainer>("Field");
    caixa->add_theme_constant_override("separation", 2);
    caixa->add_child(label(std::move(rotulo), 10, DIM, false));
    auto* f = caixa->add_child(std::make_unique<engine::LineEdit>(CAMPO));
    f->set_text(std::move(valor));
    f->set_secret(oculto);
    f->set_custom_minimum_size({0.0, 28.0});
    f->add_theme_font_size_override("font_size", 13);
    f->add_theme_color_override("font_color", TEXT);
    f->add_theme_stylebox_override("normal", panel_style(SLOT, BORDER));
    f->add_theme_stylebox_override("focus", panel_style(SLOT_FILLED, BORDER_FORTE));
    return caixa;
}

// `qual` is normally the box `campo` returned. Every field carries the same name and a single
// match is read, so pass the box of the one field wanted, not a form that holds several. The text
// of secret fields is trimmed too.
std::string UiKit::texto_do_campo(const engine::Node* qual) {
    if (!qual) {
        return {};
    }
    // Covers two failures at once: no child of that name, and a child that is not a LineEdit. Both
    // give null and so "".
    const auto* f = dynamic_cast<const engine::LineEdit*>(qual->find_child(CAMPO));
    return f ? aparado(f->get_text()) : std::string{};
}

// The icon must be added first and the count second: the handler below reads child 0, and
// `ajustar_slots` casts children 0 and 1 to those types.
std::unique_ptr<QuorimItemSlot> UiKit::slot_box() {
    auto caixa = std::make_unique<QuorimItemSlot>();
    caixa->set_custom_minimum_size({SLOT_SIZE, SLOT_SIZE});
    // The box takes the mouse and both children ignore it, so enter, exit and input events arrive
    // at the box even with the pointer over the icon or the number.
    caixa->set_mouse_filter(Control::MouseFilter::STOP);
    auto* icone = caixa->add_child(std::make_unique<engine::TextureRect>("Icon"));
    icone->set_expand(true);
    icone->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    icone->set_custom_minimum_size({ICONE_DO_SLOT, ICONE_DO_SLOT});
    icone->set_h_size_flags(Control::SIZE_SHRINK_CENTER);
    icone->set_v_size_flags(Control::SIZE_SHRINK_CENTER);
    // Nearest filtering keeps small icons sharp-edged when they are scaled to the 32-pixel area.
    icone->set_texture_filter(engine::CanvasItem::TextureFilter::NEAREST);
    icone->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* conta = caixa->add_child(std::make_unique<engine::Label>("Count"));
    conta->set_horizontal_alignment(engine::Label::HAlign::LEFT);
    conta->set_vertical_alignment(engine::Label::VAlign::BOTTOM);
    conta->add_theme_font_size_override("font_size", TAMANHO_DO_NUMERO);
    conta->add_theme_color_override("font_color", BRANCO);
    conta->add_theme_constant_override("outline_size", CONTORNO_DO_NUMERO);
    conta->add_theme_color_override("font_outline_color", {0.0f, 0.0f, 0.0f, 1.0f});
    conta->set_mouse_filter(Control::MouseFilter::IGNORE);
    // Gives the box its empty look and stores the equipped flag before any handler can read it.
    mark_slot(*caixa, false, false);
    QuorimItemSlot* bruto = caixa.get();
    // Changes the look only. The flag in the metadata stays as it was, which is how leaving the
    // box can bring back the right style. The first two arguments have no effect while the third
    // is true.
    caixa->mouse_entered.connect([bruto] { bruto->add_theme_stylebox_override("panel", visual_do_slot(true, false, true)); },
                                 bruto);
    caixa->mouse_exited.connect(
        [bruto] {
            // Whether the box is filled is worked out afresh from the icon's texture, so an item
            // that came or went under the pointer shows correctly on exit. A missing flag counts
            // as not equipped.
            const auto* icon = dynamic_cast<const engine::TextureRect*>(bruto->get_child(0));
            const bool cheio = icon && !icon->get_texture().empty();
            mark_slot(*bruto, cheio, engine::as_bool(bruto->get_meta(META_EQUIPADO)).value_or(false));
        },
        bruto);
    return caixa;
}

// The flag is stored as well as drawn, since the exit handler of `slot_box` redraws from it. The
// style is always one without the pointer: marking a hovered box drops its hover look until the
// pointer enters again.
void UiKit::mark_slot(Control& caixa, bool cheio, bool equipado) {
    caixa.set_meta(META_EQUIPADO, equipado);
    caixa.add_theme_stylebox_override("panel", visual_do_slot(cheio, equipado, false));
}

// Works at the end of the lists only, so the remaining boxes keep their indices: from 5 to 3
// removes indices 4 and 3, and from 3 back to 5 creates 3 and 4 again. A `total` of 0 empties the
// lists, after which the grid can no longer be found, so keep at least one box in a grid that must
// grow later.
void UiKit::ajustar_slots(std::vector<engine::TextureRect*>& icones, std::vector<engine::Label*>& contadores,
                          int total, const std::function<void(const engine::InputEvent&, int)>& clique) {
    if (icones.empty() || !icones.front()) {
        return;
    }
    engine::Node* primeira = icones.front()->get_parent();
    engine::Node* grade = primeira ? primeira->get_parent() : nullptr;
    if (!grade) {
        return;
    }
    // A negative total counts as 0. Without this the first loop would still ask for `back()` once
    // the list was empty.
    total = std::max(total, 0);
    while (static_cast<int>(icones.size()) > total) {
        engine::TextureRect* icone = icones.back();
        icones.pop_back();
        // The counts are dropped in step with the icons, and a shorter list of counts is
        // tolerated.
        if (!contadores.empty()) {
            contadores.pop_back();
        }
        engine::Node* caixa = icone ? icone->get_parent() : nullptr;
        // An entry whose icon is null, or whose box is no longer in this grid, leaves the lists
        // but its node is not touched.
        if (!caixa || caixa->get_parent() != grade) {
            continue;
        }
        // The grid gives up ownership here. If the grid is in no tree, `tirada` frees the box at
        // the end of this pass instead.
        std::unique_ptr<engine::Node> tirada = grade->remove_child(caixa);
        // Out of the grid at once; freed once the frame's handlers are done with it.
        if (engine::SceneTree* tree = grade->get_tree()) {
            tree->free_at_end_of_frame(std::move(tirada));
        }
    }
    while (static_cast<int>(icones.size()) < total) {
        auto caixa = slot_box();
        // Taken before the icon is pushed, so it equals the position the new box is about to get.
        const int indice = static_cast<int>(icones.size());
        QuorimItemSlot* bruto = caixa.get();
        // Each new box keeps its own copy of `clique`, so the caller's function need not outlive
        // this call, but it must not be empty. Boxes that already existed keep the handler they
        // were made with.
        caixa->gui_input.connect([clique, indice](const engine::InputEvent& e) { clique(e, indice); }, bruto);
        grade->add_child(std::move(caixa));
        icones.push_back(dynamic_cast<engine::TextureRect*>(bruto->get_child(0)));
        contadores.push_back(dynamic_cast<engine::Label*>(bruto->get_child(1)));
    }
}

std::unique_ptr<engine::ScrollContainer> UiKit::grade_rolavel(std::unique_ptr<engine::GridContainer> grade,
                                                              double altura) {
    auto rolagem = std::make_unique<engine::ScrollContainer>("Scroll");
    rolagem->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    rolagem->set_vertical_scroll_mode(engine::ScrollContainer::ScrollMode::AUTO);
    // Read while `grade` is still held, because it is moved into the scroll below. No grid, or one
    // reporting less than a column, counts as one.
    const int colunas = grade ? std::max(1, grade->get_columns()) : 1;
    // Five columns ask for 5 * (40 + 4) + 16 = 236 pixels. That counts one gap per column, one
    // more than lies between them.
    rolagem->set_custom_minimum_size({colunas * (SLOT_SIZE + VAO_DO_SLOT) + BARRA_DE_ROLAGEM, altura});
    if (grade) {
        rolagem->add_child(std::move(grade));
    }
    return rolagem;
}

// Nests the frame, a holder, and inside the holder the fill (child 0) and the label (child 1).
// `set_bar`, `set_bar_text` and `set_bar_color` rely on exactly that order. A new bar is full and
// has no text until `set_bar` runs.
std::unique_ptr<engine::PanelContainer> UiKit::bar(Color cor, Color fundo, double largura, double altura, int fonte) {
    auto moldura = std::make_unique<engine::PanelContainer>("Bar");
    StyleBox estilo = panel_style(fundo, BORDER, 1.0, 0.0, RADIUS_BARRA);
    estilo.set_content_margin_all(1.0);  // the holder sits inside the border
    moldura->add_theme_stylebox_override("panel", estilo);
    moldura->set_custom_minimum_size({largura, altura});
    moldura->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* suporte = moldura->add_child(std::make_unique<Control>("Holder"));
    // Takes off the 1-pixel border on both sides: a bar of 100 by 14 gets a holder of 98 by 12.
    // The floor of 0 keeps a tiny bar from asking for a negative size.
    suporte->set_custom_minimum_size({std::max(0.0, largura - 2.0), std::max(0.0, altura - 2.0)});
    suporte->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto* enchimento = suporte->add_child(std::make_unique<engine::Panel>("Fill"));
    enchimento->add_theme_stylebox_override("panel", panel_style(cor, cor, 0.0, 0.0, RADIUS_BARRA - 1.0));
    // The fill is tied to all four edges of the holder. `set_bar` later moves only the right
    // anchor, so the share holds at whatever width the bar is given.
    enchimento->set_anchor(engine::SIDE_LEFT, 0.0);
    enchimento->set_anchor(engine::SIDE_TOP, 0.0);
    enchimento->set_anchor(engine::SIDE_RIGHT, 1.0);
    enchimento->set_anchor(engine::SIDE_BOTTOM, 1.0);
    enchimento->set_mouse_filter(Control::MouseFilter::IGNORE);
    // A faint line one pixel high along the top. It is a child of the fill, so it shortens and
    // hides with it.
    auto* brilho = enchimento->add_child(std::make_unique<engine::ColorRect>("Sheen", BRILHO));
    brilho->set_anchor(engine::SIDE_RIGHT, 1.0);
    brilho->set_offset(engine::SIDE_BOTTOM, 1.0);
    brilho->set_mouse_filter(Control::MouseFilter::IGNORE);
    auto rotulo = label({}, fonte, BRANCO, true);
    rotulo->set_vertical_alignment(engine::Label::VAlign::CENTER);
    rotulo->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    // Text taller than a thin bar overflows it evenly, so it stays centred on the bar.
    rotulo->set_h_grow_direction(Control::GrowDirection::BOTH);
    rotulo->set_v_grow_direction(Control::GrowDirection::BOTH);
    rotulo->add_theme_constant_override("outline_size", 4);
    rotulo->add_theme_color_override("font_outline_color", {0.0f, 0.0f, 0.0f, 1.0f});
    rotulo->set_mouse_filter(Control::MouseFilter::IGNORE);
    // The label goes beside the fill, not inside it, so the text stays centred on the whole bar
    // and stays visible when the fill is hidden.
    suporte->add_child(std::move(rotulo));
    return moldura;
}

// Built by `bar`, so the `set_bar` family works on it unchanged.
std::unique_ptr<engine::PanelContainer> UiKit::skill_bar(double largura) {
    return bar(SLOT_EQUIPADO, SLOT, largura, 14.0, 11);
}

namespace {

// Index 0 is the fill and 1 the label. A control not shaped like a bar gives null, and the callers
// then change nothing.
Control* parte_da_barra(Control& moldura, int indice) {
    engine::Node* suporte = moldura.get_child_count() > 0 ? moldura.get_child(0) : nullptr;
    if (!suporte || suporte->get_child_count() <= indice) {
        return nullptr;
    }
    return dynamic_cast<Control*>(suporte->get_child(indice));
}

}  // namespace

void UiKit::set_bar(Control& moldura, int64_t atual, int64_t maximo, std::string_view formato) {
    // Both values become doubles before the division, as whole numbers would give 0 for anything
    // below the maximum. 30 of 120 gives 0.25; a maximum of 0 or less is taken as 1, so 5 of 0
    // gives 5 and is clamped to a full bar; a negative value gives an empty one.
    const double parte = std::clamp(static_cast<double>(atual) / static_cast<double>(std::max<int64_t>(1, maximo)), 0.0, 1.0);
    if (Control* enchimento = parte_da_barra(moldura, 0)) {
        enchimento->set_anchor(engine::SIDE_RIGHT, parte);
        // 1 of 1000 is exactly the limit and stays hidden, while 2 of 1000 shows.
        enchimento->set_visible(parte > PARTE_MINIMA);
    }
    // The text uses the values as given, not the clamped share: 150 of 100 reads "150 / 100" on a
    // full bar. A custom `formato` receives the current value first, then the maximum.
    set_bar_text(moldura, formato.empty() ? std::string{}
                                          : engine::format_printf(formato, {engine::Variant(atual), engine::Variant(maximo)}));
}

void UiKit::set_bar_text(Control& moldura, std::string texto) {
    if (auto* rotulo = dynamic_cast<engine::Label*>(parte_da_barra(moldura, 1))) {
        rotulo->set_text(std::move(texto));
    }
}

// Recolours the fill `bar` made and keeps its other style fields. A fill without a style of its
// own is left alone.
void UiKit::set_bar_color(Control& moldura, Color cor) {
    Control* enchimento = parte_da_barra(moldura, 0);
    if (!enchimento || !enchimento->has_theme_stylebox_override("panel")) {
        return;
    }
    // This is a copy, so the change shows only once it is set again as the override below.
    StyleBox estilo = enchimento->get_theme_stylebox("panel");
    estilo.bg_color = cor;
    enchimento->add_theme_stylebox_override("panel", estilo);
}

std::string UiKit::amount(int64_t value) { return UiLocale::amount(value); }

std::string UiKit::amount(int64_t value, char separator) { return UiLocale::amount(value, separator); }

std::unique_ptr<engine::TextureRect> UiKit::coin(double tamanho) {
    auto moeda = std::make_unique<engine::TextureRect>("Coin");
    moeda->set_expand(true);
    moeda->set_stretch_mode(engine::TextureRect::StretchMode::KEEP_ASPECT_CENTERED);
    moeda->set_custom_minimum_size({tamanho, tamanho});
    moeda->set_texture_filter(engine::CanvasItem::TextureFilter::NEAREST);
    moeda->set_mouse_filter(Control::MouseFilter::IGNORE);
    // The definitions belong to the tree, so the icon is looked up on arrival.
    engine::TextureRect* bruto = moeda.get();
    // Runs on every entry into a tree. The texture test makes later entries do nothing, and also
    // keeps a texture the caller set beforehand.
    moeda->tree_entered.connect(
        [bruto] {
            if (!bruto->get_texture().empty() || !bruto->get_tree()) {
                return;
            }
            if (const auto ouro = Definitions::of(*bruto->get_tree()).items().item("gold")) {
                bruto->set_texture(ouro->icon);
            }
        },
        bruto);
    return moeda;
}

// True for the press alone: the release of the same button has `pressed` false, so a handler using
// this acts once per click.
bool UiKit::is_left_click(const engine::InputEvent& event) {
    return event.type == engine::InputEvent::Type::MOUSE_BUTTON && event.pressed &&
           event.button == engine::MouseButton::LEFT;
}
