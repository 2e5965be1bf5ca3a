/*
 * Pins down the look and behaviour of the shared interface pieces: the theme, the control
 * builders, bars, item slots, tooltips, toggles, framed windows and text smoothing. Style tests
 * build a control or fetch the theme, read the style back by state name and compare it with a row
 * of expected values. Input tests put controls into the fixture's tree and then move the pointer,
 * click or let time pass. The locale and the catalogue source are shared by the whole process, so
 * the fixture sets both before each test and puts them back afterwards.
 */
#include "src/ui/ui_kit.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/translation_server.hpp"
#include "engine/render/pixel_buffer.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/ui/quorim_item_slot.hpp"
#include "src/ui/text_rendering.hpp"
#include "src/ui/ui_locale.hpp"
#include "tests/engine/ui/ui_fixture.hpp"
#include "tests/support/data_folder.hpp"

namespace {

using engine::Color;
using engine::Control;
using engine::StyleBox;
using engine::Vector2;

// A kit test over a tree with a `Gui`, with catalogues of its own so the
// texts it checks do not move when the game's catalogues do.
class UiKitTest : public engine::testing::UiTest {
protected:
    // The catalogue files are written before UiLocale is pointed at them and installed, and the
    // locale is chosen last, so a test starts in English unless it switches.
    UiKitTest() {
        dados.write("data/localization/manifest.json",
                    R"({"locales": {"pt_BR": {}, "en": {}, "es": {}}, "aliases": {"Geral": "TEXT_GENERAL"}})");
        dados.write("data/localization/en.json", R"({"TEXT_GENERAL": "General", "TEXT_SETTINGS": "Settings"})");
        dados.write("data/localization/pt_BR.json",
                    R"({"TEXT_GENERAL": "Geral", "TEXT_SETTINGS": "configurações"})");
        dados.write("data/localization/es.json", R"({"TEXT_GENERAL": "General", "TEXT_SETTINGS": "ajustes"})");
        UiLocale::set_game_fs(&dados.fs);
        UiLocale::reset();
        UiLocale::install();
        engine::TranslationServer::set_locale("en");
    }
    // Runs before the members are destroyed, so UiLocale lets go of the pointer to dados.fs while
    // dados still exists. The locale goes back to English because one test ends in Portuguese.
    ~UiKitTest() override {
        engine::TranslationServer::set_locale("en");
        UiLocale::set_game_fs(nullptr);
        UiLocale::reset();
    }

    engine::testing::DataFolder dados;
};

// The expected look of one style box. Rows fill it by position, so the field order matters:
// {PANEL, BORDER, UM, 1, 4, NADA} reads as fill, border colour, borders of 1, radius 1, shadow 4
// and no margins.
struct Visual {
    Color fundo;
    Color borda;
    std::array<double, 4> larguras;  // left, top, right, bottom
    double raio;
    double sombra;
    std::array<double, 4> margens;
};

void confere(const StyleBox& s, const Visual& v) {
    EXPECT_EQ(s.bg_color, v.fundo);
    EXPECT_EQ(s.border_color, v.borda);
    EXPECT_EQ(s.border_width, v.larguras);
    EXPECT_DOUBLE_EQ(s.corner_radius, v.raio);
    EXPECT_DOUBLE_EQ(s.shadow_size, v.sombra);
    // The shadow colour is compared only where a shadow is expected; with size 0, a row makes no
    // demand on it.
    if (v.sombra > 0.0) {
        EXPECT_EQ(s.shadow_color, (Color{0, 0, 0, 0.5f}));
    }
    EXPECT_EQ(s.content_margin, v.margens);
}

constexpr std::array<double, 4> UM{1, 1, 1, 1};
constexpr std::array<double, 4> NADA{0, 0, 0, 0};
constexpr std::array<double, 4> LADOS_8{8, 0, 8, 0};
constexpr std::array<double, 4> BOTAO_DO_TEMA{8, 4, 8, 4};

TEST_F(UiKitTest, theme_styles_every_state_of_buttons_lists_and_fields) {
    const auto tema = UiKit::game_theme();
    EXPECT_EQ(tema, UiKit::game_theme()) << "one theme for the process";
    EXPECT_EQ(tema->get_default_font_size(), 15);
    struct Caso {
        const char* estado;
        Color fundo;
        Color borda;
    };
    const Caso estados[] = {
        {"normal", UiKit::PANEL_DARK, UiKit::BORDER},        {"hover", UiKit::PANEL_SECONDARY, UiKit::GOLD},
        {"pressed", UiKit::PANEL_SECONDARY, UiKit::GOLD},    {"focus", UiKit::PANEL_SECONDARY, UiKit::GOLD},
        {"disabled", UiKit::PANEL_SECONDARY, UiKit::BORDER},
    };
    // Three kinds of control share one table of five states, which makes 15 lookups. Hover,
    // pressed and focus look alike, and disabled differs from hover only in its border.
    for (const char* kind : {"Button", "OptionButton", "LineEdit"}) {
        for (const Caso& c : estados) {
            SCOPED_TRACE(std::string(kind) + " " + c.estado);
            const StyleBox* s = tema->find_stylebox(c.estado, kind);
            // Stops the test before a missing style is dereferenced below.
            ASSERT_NE(s, nullptr);
            confere(*s, {c.fundo, c.borda, UM, UiKit::RADIUS, 0.0, BOTAO_DO_TEMA});
        }
        ASSERT_NE(tema->find_color("font_hover_color", kind), nullptr);
        EXPECT_EQ(*tema->find_color("font_color", kind), UiKit::TEXT);
        EXPECT_EQ(*tema->find_color("font_hover_color", kind), UiKit::GOLD);
        EXPECT_EQ(*tema->find_color("font_focus_color", kind), UiKit::GOLD);
    }
    EXPECT_EQ(*tema->find_color("font_pressed_color", "CheckBox"), UiKit::TEXT) << "a ticked box is no hover";
    EXPECT_EQ(*tema->find_color("font_color", "Label"), UiKit::TEXT);
    // The popup's panel casts a shadow of 4, but the hovered entry inside it casts none.
    confere(*tema->find_stylebox("panel", "PopupMenu"), {UiKit::PANEL, UiKit::BORDER_FORTE, UM, 1.0, 4.0, NADA});
    confere(*tema->find_stylebox("hover", "PopupMenu"), {UiKit::PANEL_SECONDARY, UiKit::GOLD, UM, 1.0, 0.0, NADA});
    confere(*tema->find_stylebox("panel", "TooltipPanel"),
            {UiKit::PANEL_DARK, UiKit::GOLD, UM, 1.0, 4.0, {8, 8, 8, 8}});
    EXPECT_EQ(*tema->find_font_size("font_size", "TooltipLabel"), 14);
    EXPECT_EQ(*tema->find_color("font_color", "TooltipLabel"), UiKit::TEXT);
    // The three slider parts share one flat shape, and only the fill differs: "slider" is dark and
    // both grabber areas are gold.
    for (const char* parte : {"slider", "grabber_area", "grabber_area_highlight"}) {
        SCOPED_TRACE(parte);
        const StyleBox* s = tema->find_stylebox(parte, "HSlider");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->border_width, NADA);
        EXPECT_DOUBLE_EQ(s->shadow_size, 0.0);
        EXPECT_DOUBLE_EQ(s->corner_radius, 0.0);
        EXPECT_EQ(s->content_margin, (std::array<double, 4>{0, 2, 0, 2}));
        // Wrapping the name in a string compares the characters; two plain char pointers would
        // compare addresses.
        EXPECT_EQ(s->bg_color, std::string(parte) == "slider" ? UiKit::PANEL_DARK : UiKit::GOLD);
    }
}

// Every pixel of a generated picture against the colour a rule gives it.
template <class Regra>
void pixel_a_pixel(const engine::PixelBuffer& p, int w, int h, Regra regra) {
    // The size is checked first because w and h bound the loops below. A failed assertion leaves
    // this function at the first wrong pixel, so a wrong picture gives one message and not one for
    // each pixel, but the calling test still goes on.
    ASSERT_EQ(p.width, w);
    ASSERT_EQ(p.height, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            ASSERT_EQ(p.get_pixel(x, y), regra(x, y)) << "pixel " << x << "," << y;
        }
    }
}

TEST_F(UiKitTest, theme_images_of_check_marks_and_slider_grabbers) {
    const auto tema = UiKit::game_theme();
    // What one check mark picture should contain. The colour miolo counts only when marcada is
    // true; the rule never reads it for the unchecked rows.
    struct Marca {
        const char* nome;
        bool marcada;
        Color miolo;
    };
    const Marca marcas[] = {
        {"checked", true, UiKit::GOLD},
        {"checked_disabled", true, UiKit::DIM},
        {"unchecked", false, UiKit::GOLD},
        {"unchecked_disabled", false, UiKit::DIM},
    };
    for (const Marca& m : marcas) {
        SCOPED_TRACE(m.nome);
        const engine::ThemeIcon* icone = tema->find_icon(m.nome, "CheckBox");
        ASSERT_TRUE(icone && icone->pixels);
        pixel_a_pixel(*icone->pixels, 14, 14, [&](int x, int y) {
            // The outermost ring of the 14 by 14 picture is the border. Inside it, pixels 4 to 9
            // on both axes form a 6 by 6 square that takes the mark's colour when ticked: in
            // "checked", pixel (4,4) is gold and (3,4) is dark.
            if (x == 0 || y == 0 || x == 13 || y == 13) {
                return UiKit::BORDER_FORTE;
            }
            const bool dentro = x >= 4 && x < 10 && y >= 4 && y < 10;
            return m.marcada && dentro ? m.miolo : UiKit::PANEL_DARK;
        });
    }
    // The disabled grabber keeps the gold of the normal one; only the highlighted one changes
    // colour.
    const std::pair<const char*, Color> pegadores[] = {
        {"grabber", UiKit::GOLD}, {"grabber_highlight", UiKit::TEXT}, {"grabber_disabled", UiKit::GOLD}};
    for (const auto& [nome, cor] : pegadores) {
        SCOPED_TRACE(nome);
        const engine::ThemeIcon* icone = tema->find_icon(nome, "HSlider");
        ASSERT_TRUE(icone && icone->pixels);
        // The grabber is one solid block, so the rule ignores the position.
        pixel_a_pixel(*icone->pixels, 8, 14, [&](int, int) { return cor; });
    }
}

TEST_F(UiKitTest, builders_looks) {
    auto aba_ativa = UiKit::tab_button("TEXT_GENERAL", true);
    auto aba = UiKit::tab_button("TEXT_GENERAL", false);
    auto acao = UiKit::action_button("TEXT_GENERAL");
    auto destaque = UiKit::action_button("TEXT_GENERAL", {}, true);
    auto fechar = UiKit::botao_fechar({});
    auto campo = UiKit::campo("TEXT_GENERAL");
    // The edit box belongs to the field that contains it, so this pointer is good only while campo
    // lives.
    auto* caixa = dynamic_cast<engine::LineEdit*>(campo->find_child(UiKit::CAMPO));
    ASSERT_NE(caixa, nullptr);
    const std::array<double, 4> SO_BAIXO_2{0, 0, 0, 2};
    const std::array<double, 4> SO_BAIXO_1{0, 0, 0, 1};
    const std::array<double, 4> LADOS_12{12, 0, 12, 0};
    const std::array<double, 4> DOIS{2, 2, 2, 2};
    // A row borrows its control from the owners above, which must outlive the table. The name in
    // estilo is the state whose style is looked up.
    struct Caso {
        const char* nome;
        const Control* controle;
        const char* estilo;
        Visual visual;
    };
    // Hovering or pressing an inactive tab gives it the active tab's look. A highlighted button
    // differs from a plain one only in its border colour here, and the disabled style has no side
    // margins.
    const Caso casos[] = {
        {"active tab", aba_ativa.get(), "normal", {UiKit::PANEL_SECONDARY, UiKit::SLOT_EQUIPADO, SO_BAIXO_2, 1, 0, LADOS_12}},
        {"tab", aba.get(), "normal", {UiKit::PANEL_DARK, UiKit::BORDER, SO_BAIXO_1, 1, 0, LADOS_12}},
        {"tab hovered", aba.get(), "hover", {UiKit::PANEL_SECONDARY, UiKit::SLOT_EQUIPADO, SO_BAIXO_2, 1, 0, LADOS_12}},
        {"tab pressed", aba.get(), "pressed", {UiKit::PANEL_SECONDARY, UiKit::SLOT_EQUIPADO, SO_BAIXO_2, 1, 0, LADOS_12}},
        {"tab focus", aba.get(), "focus", {{0, 0, 0, 0}, UiKit::GOLD, DOIS, 1, 0, NADA}},
        {"button", acao.get(), "normal", {UiKit::SLOT, UiKit::SLOT_BORDER, UM, 1, 0, LADOS_8}},
        {"highlighted button", destaque.get(), "normal", {UiKit::SLOT, UiKit::SLOT_EQUIPADO, UM, 1, 0, LADOS_8}},
        {"button hovered", acao.get(), "hover", {UiKit::PANEL_SECONDARY, UiKit::SLOT_HOVER, UM, 1, 0, LADOS_8}},
        {"button pressed", acao.get(), "pressed", {UiKit::PANEL_DARK, UiKit::SLOT_EQUIPADO, UM, 1, 0, LADOS_8}},
        {"button focus", acao.get(), "focus", {{0, 0, 0, 0}, UiKit::GOLD, DOIS, 1, 0, NADA}},
        {"button disabled", acao.get(), "disabled", {UiKit::PANEL_DARK, UiKit::BORDER, UM, 1, 0, NADA}},
        {"close", fechar.get(), "normal", {UiKit::SLOT, UiKit::SLOT_BORDER, UM, 1, 0, LADOS_8}},
        {"field", caixa, "normal", {UiKit::SLOT, UiKit::BORDER, UM, 1, 4, NADA}},
        {"field focused", caixa, "focus", {UiKit::SLOT_FILLED, UiKit::BORDER_FORTE, UM, 1, 4, NADA}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const StyleBox s = c.controle->get_theme_stylebox(c.estilo);
        confere(s, c.visual);
        // On buttons and tabs the focus style is only an outline: a transparent fill with the
        // centre not drawn. The edit box is left out because its focus style has a fill of its
        // own.
        if (std::string(c.estilo) == "focus" && c.controle != caixa) {
            EXPECT_FALSE(s.draw_center);
        }
    }
    EXPECT_EQ(aba_ativa->get_theme_color("font_color"), UiKit::SLOT_EQUIPADO);
    EXPECT_EQ(aba->get_theme_color("font_color"), UiKit::TEXT);
    EXPECT_EQ(aba->get_theme_color("font_hover_color"), UiKit::SLOT_EQUIPADO);
    EXPECT_EQ(destaque->get_theme_color("font_color"), UiKit::SLOT_EQUIPADO);
    EXPECT_EQ(acao->get_theme_color("font_disabled_color"), UiKit::DIM);
    EXPECT_EQ(acao->get_custom_minimum_size(), (Vector2{36, 30}));
    EXPECT_EQ(aba->get_custom_minimum_size().y, 32);
    EXPECT_EQ(fechar->get_text(), "\xC3\x97");
    EXPECT_EQ(fechar->get_custom_minimum_size(), (Vector2{44, 44}));
    EXPECT_EQ(fechar->get_theme_font_size(), 22);
    // None of these controls was added to a tree, so the theme has to be set on the button itself
    // and cannot come from a parent.
    for (const Control* c : {static_cast<const Control*>(aba.get()), static_cast<const Control*>(acao.get())}) {
        EXPECT_EQ(c->get_theme(), UiKit::game_theme());
    }
    EXPECT_EQ(caixa->get_custom_minimum_size().y, 28);
    EXPECT_EQ(caixa->get_theme_font_size(), 13);

    const StyleBox painel = UiKit::panel_style();
    // Called without arguments, the style falls back to the standard panel colours, a border of 1,
    // a radius of 1 and a shadow of 4.
    confere(painel, {UiKit::PANEL, UiKit::BORDER, UM, 1, 4, NADA});
    // The arguments run border width, shadow, radius, while the expected row lists the radius
    // before the shadow. So 3, 10, 2 becomes borders of 3, radius 2 and shadow 10.
    confere(UiKit::panel_style(UiKit::GOLD, UiKit::OK, 3, 10, 2), {UiKit::GOLD, UiKit::OK, {3, 3, 3, 3}, 2, 10, NADA});
    confere(UiKit::button_style(UiKit::WARN, UiKit::OK), {UiKit::WARN, UiKit::OK, UM, 1, 0, LADOS_8});
}

TEST_F(UiKitTest, text_builders) {
    // The last argument turns centring off; left out, as in the later call, the text is centred.
    auto l = UiKit::label("TEXT_GENERAL", 17, UiKit::OK, false);
    EXPECT_EQ(l->get_theme_font_size(), 17);
    EXPECT_EQ(l->get_theme_color("font_color"), UiKit::OK);
    EXPECT_EQ(l->get_theme_color("font_shadow_color"), (Color{0, 0, 0, 0.8f}));
    EXPECT_EQ(l->get_theme_constant("shadow_offset_x"), 1);
    EXPECT_EQ(l->get_theme_constant("shadow_offset_y"), 1);
    EXPECT_EQ(l->get_horizontal_alignment(), engine::Label::HAlign::LEFT);
    EXPECT_EQ(UiKit::label("x", 10, UiKit::TEXT)->get_horizontal_alignment(), engine::Label::HAlign::CENTER);

    // The width of 90 is reserved for the name. The value expands over the rest of the row and
    // aligns right, so values in rows stacked at the same width end at the same edge.
    auto linha = UiKit::value_row("TEXT_GENERAL", UiKit::WARN, 90);
    ASSERT_EQ(linha->get_child_count(), 2);
    auto* nome = dynamic_cast<engine::Label*>(linha->get_child(0));
    auto* valor = dynamic_cast<engine::Label*>(linha->get_child(1));
    ASSERT_TRUE(nome && valor);
    EXPECT_EQ(nome->get_custom_minimum_size().x, 90);
    EXPECT_EQ(nome->get_theme_color("font_color"), UiKit::TEXT_SECONDARY);
    EXPECT_EQ(valor->get_theme_color("font_color"), UiKit::WARN);
    EXPECT_EQ(valor->get_horizontal_alignment(), engine::Label::HAlign::RIGHT);
    EXPECT_EQ(valor->get_h_size_flags(), Control::SIZE_EXPAND_FILL);
    EXPECT_EQ(linha->get_theme_constant("separation"), 6);

    // A field's text is read trimmed; anything without a field reads empty.
    auto campo = UiKit::campo("TEXT_GENERAL", true, "  ana \t");
    // The second argument hides what is typed. The initial text has blanks on both sides,
    // including a tab, and the read drops them all.
    EXPECT_TRUE(dynamic_cast<engine::LineEdit*>(campo->find_child(UiKit::CAMPO))->is_secret());
    EXPECT_EQ(UiKit::texto_do_campo(campo.get()), "ana");
    EXPECT_EQ(UiKit::texto_do_campo(nullptr), "");
    EXPECT_EQ(UiKit::texto_do_campo(l.get()), "");
}

TEST_F(UiKitTest, section_now_and_title_once_in_a_tree_follow_the_language) {
    // Set before building, because the section takes its text as it is built, while the title
    // stays empty until it enters a tree.
    engine::TranslationServer::set_locale("pt_BR");
    auto secao = UiKit::section("TEXT_SETTINGS");
    auto titulo = UiKit::title("TEXT_GENERAL");
    auto* cabeca = dynamic_cast<engine::Label*>(secao->get_child(0));
    auto* rotulo = dynamic_cast<engine::Label*>(titulo->get_child(0));
    ASSERT_TRUE(cabeca && rotulo);
    // The catalogue holds this word in lower case with accents, so the upper-casing must also cope
    // with letters outside ASCII.
    EXPECT_EQ(cabeca->get_displayed_text(), "CONFIGURAÇÕES") << "before any window holds it";
    EXPECT_EQ(rotulo->get_displayed_text(), "");
    EXPECT_EQ(cabeca->get_theme_font(), UiKit::BOLD);
    EXPECT_EQ(cabeca->get_theme_font_size(), 13);
    EXPECT_EQ(cabeca->get_theme_color("font_color"), UiKit::GOLD);
    // Only ownership moves into the tree. The nodes stay where they are, so cabeca and rotulo
    // remain usable.
    add(std::move(secao));
    add(std::move(titulo));
    EXPECT_EQ(rotulo->get_displayed_text(), "GERAL");
    const std::pair<const char*, std::pair<const char*, const char*>> idiomas[] = {
        {"en", {"SETTINGS", "GENERAL"}}, {"es", {"AJUSTES", "GENERAL"}}, {"pt_BR", {"CONFIGURAÇÕES", "GERAL"}}};
    // The same two labels are read after each switch, so they must follow the language without
    // being rebuilt. The title reads GENERAL in both English and Spanish, so the section is what
    // shows that the Spanish step took effect.
    for (const auto& [idioma, textos] : idiomas) {
        SCOPED_TRACE(idioma);
        engine::TranslationServer::set_locale(idioma);
        EXPECT_EQ(cabeca->get_displayed_text(), textos.first);
        EXPECT_EQ(rotulo->get_displayed_text(), textos.second);
    }
}

TEST_F(UiKitTest, set_bar_share_fill_and_label) {
    // One call and its result. The share parte is a fraction of the 200 units inside the bar, so
    // 0.5 means a fill 100 wide.
    struct Caso {
        const char* nome;
        int64_t atual;
        int64_t maximo;
        bool visivel;
        double parte;
        const char* texto;
    };
    const Caso casos[] = {
        {"empty", 0, 100, false, 0.0, "0 / 100"},
        {"a thousandth is still empty", 1, 1000, false, 0.001, "1 / 1000"},
        {"no maximum is full", 5, 0, true, 1.0, "5 / 0"},
        {"negative", -3, 10, false, 0.0, "-3 / 10"},
        {"half", 50, 100, true, 0.5, "50 / 100"},
        {"over", 150, 100, true, 1.0, "150 / 100"},
    };
    // A border of 1 on each side takes 2 from both dimensions, so a bar of 202 by 18 leaves 200 by
    // 16 for the fill.
    auto* barra = add(UiKit::bar(UiKit::HEALTH, UiKit::HEALTH_BACK, 202, 18, 12));
    auto* suporte = dynamic_cast<Control*>(barra->get_child(0));
    ASSERT_NE(suporte, nullptr);
    // The fill is the first child of the holder and the label the second; the checks below depend
    // on that order.
    auto* enchimento = dynamic_cast<Control*>(suporte->get_child(0));
    auto* rotulo = dynamic_cast<engine::Label*>(suporte->get_child(1));
    ASSERT_TRUE(enchimento && rotulo);
    EXPECT_EQ(barra->get_size(), (Vector2{202, 18}));
    EXPECT_EQ(suporte->get_size(), (Vector2{200, 16}));
    EXPECT_EQ(rotulo->get_theme_font_size(), 12);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows run on one bar, so a call must replace what the last one set, visibility
        // included. The share is held between 0 and 1 while the label keeps the raw numbers: 150
        // of 100 fills 200 and reads "150 / 100". At 1 of 1000 the width is still set, to 0.2, but
        // the fill is hidden.
        UiKit::set_bar(*barra, c.atual, c.maximo);
        EXPECT_EQ(enchimento->is_visible(), c.visivel);
        EXPECT_DOUBLE_EQ(enchimento->get_size().x, 200 * c.parte);
        EXPECT_EQ(enchimento->get_size().y, 16);
        EXPECT_EQ(rotulo->get_text(), c.texto);
    }
    // An explicit text replaces the usual one, even when it is empty; otherwise the label would
    // read "7 / 10".
    UiKit::set_bar(*barra, 7, 10, "");
    EXPECT_EQ(rotulo->get_text(), "");
    UiKit::set_bar_text(*barra, "70%");
    EXPECT_EQ(rotulo->get_text(), "70%");
    UiKit::set_bar_color(*barra, UiKit::MANA);
    EXPECT_EQ(enchimento->get_theme_stylebox("panel").bg_color, UiKit::MANA);
    EXPECT_EQ(enchimento->get_child_count(), 1) << "the sheen";

    // A control that is no bar is left alone.
    auto outro = std::make_unique<engine::PanelContainer>();
    UiKit::set_bar(*outro, 1, 2);
    UiKit::set_bar_color(*outro, UiKit::MANA);
    EXPECT_FALSE(outro->has_theme_stylebox_override("panel"));
}

TEST_F(UiKitTest, slot_looks_after_hover_and_leave) {
    auto* linha = add(std::make_unique<engine::HBoxContainer>());
    linha->set_position({100, 100});
    auto* cheio = linha->add_child(UiKit::slot_box());
    auto* vazio = linha->add_child(UiKit::slot_box());
    auto* equipado = linha->add_child(UiKit::slot_box());
    // A real picture is needed here, so that the pointer test below goes over a box whose icon
    // covers its middle.
    dynamic_cast<engine::TextureRect*>(cheio->get_child(0))->set_texture("assets/icons/items/gold.png", Vector2{32, 32});
    UiKit::mark_slot(*cheio, true);
    // Marked as not filled but equipped. The expected look still uses the filled background, so
    // being equipped decides the fill as well as the border.
    UiKit::mark_slot(*equipado, false, true);
    const Visual VAZIO{UiKit::SLOT, UiKit::SLOT_BORDER, UM, 1, 0, NADA};
    const Visual CHEIO{UiKit::SLOT_FILLED, UiKit::SLOT_BORDER, UM, 1, 0, NADA};
    const Visual EQUIPADO{UiKit::SLOT_FILLED, UiKit::SLOT_EQUIPADO, {2, 2, 2, 2}, 1, 0, NADA};
    // The hover look is the same for the three boxes and replaces the equipped border, which must
    // come back when the pointer leaves.
    const Visual SOB{UiKit::SLOT_FILLED, UiKit::SLOT_HOVER, {2, 2, 2, 2}, 1, 0, NADA};
    struct Caso {
        const char* nome;
        QuorimItemSlot* caixa;
        Visual depois;
    };
    const Caso casos[] = {{"filled", cheio, CHEIO}, {"empty", vazio, VAZIO}, {"equipped empty", equipado, EQUIPADO}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.caixa->get_size(), (Vector2{40, 40}));
        confere(c.caixa->get_theme_stylebox("panel"), c.depois);
        // The centre of the box lies under both the icon and the count, and the box itself must
        // still be the one hovered.
        move(c.caixa->get_global_rect().center());
        EXPECT_EQ(gui->get_hovered(), c.caixa) << "the icon and the count let the pointer through";
        confere(c.caixa->get_theme_stylebox("panel"), SOB);
        // The row starts at 100,100, so this point is outside it and ends the hover.
        move({5, 5});
        confere(c.caixa->get_theme_stylebox("panel"), c.depois);
    }
    // The equipped mark is still stored on the box after the pointer has come and gone.
    EXPECT_EQ(engine::as_bool(equipado->get_meta(UiKit::META_EQUIPADO)), true);
    auto* icone = dynamic_cast<engine::TextureRect*>(cheio->get_child(0));
    EXPECT_EQ(icone->get_size(), (Vector2{32, 32}));
    // A picture of 32 in a box of 40 leaves 8, so an offset of 4 on each side centres it.
    EXPECT_EQ(icone->get_position(), (Vector2{4, 4}));
    EXPECT_EQ(icone->get_texture_filter(), engine::CanvasItem::TextureFilter::NEAREST);
    auto* conta = dynamic_cast<engine::Label*>(cheio->get_child(1));
    ASSERT_NE(conta, nullptr);
    EXPECT_EQ(conta->get_size(), (Vector2{40, 40}));
    EXPECT_EQ(conta->get_theme_constant("outline_size"), 4);
    EXPECT_EQ(conta->get_theme_font_size(), 13);
}

TEST_F(UiKitTest, ajustar_slots_grows_and_shrinks_a_grid_with_each_box_its_index) {
    auto* grade = add(std::make_unique<engine::GridContainer>());
    grade->set_columns(6);
    std::vector<engine::TextureRect*> icones;
    std::vector<engine::Label*> contadores;
    std::vector<int> clicados;
    // Receives an event together with the index of the box it happened on. Only a left press is
    // recorded, so the release that ends a click adds no second entry.
    const auto clique = [&](const engine::InputEvent& e, int i) {
        if (UiKit::is_left_click(e)) {
            clicados.push_back(i);
        }
    };
    UiKit::ajustar_slots(icones, contadores, 20, clique);
    EXPECT_EQ(grade->get_child_count(), 0) << "an empty list has no grid to grow";

    // One box made by hand gives the lists a way to reach the grid through its parent. Asking for
    // 20 then adds 19 more.
    auto* primeira = grade->add_child(UiKit::slot_box());
    icones.push_back(dynamic_cast<engine::TextureRect*>(primeira->get_child(0)));
    contadores.push_back(dynamic_cast<engine::Label*>(primeira->get_child(1)));
    UiKit::ajustar_slots(icones, contadores, 20, clique);
    ASSERT_EQ(icones.size(), 20u);
    ASSERT_EQ(grade->get_child_count(), 20);
    // Growing again appends 4 boxes, and these must get the indexes 20 to 23 and not start over
    // from 0.
    UiKit::ajustar_slots(icones, contadores, 24, clique);
    ASSERT_EQ(grade->get_child_count(), 24);
    ASSERT_EQ(contadores.size(), 24u);
    // Icon, counter and grid child must agree at the same index; the clicks then show which index
    // was bound to the box.
    for (int i = 20; i < 24; ++i) {
        EXPECT_EQ(icones[static_cast<std::size_t>(i)]->get_parent(), grade->get_child(i));
        EXPECT_EQ(contadores[static_cast<std::size_t>(i)]->get_parent(), grade->get_child(i));
        click(dynamic_cast<Control*>(grade->get_child(i))->get_global_rect().center());
    }
    EXPECT_EQ(clicados, (std::vector<int>{20, 21, 22, 23}));

    // The lists shrink at once, together with the grid, so they hold no pointer to a removed box
    // by the time it is freed.
    UiKit::ajustar_slots(icones, contadores, 20, clique);
    EXPECT_EQ(grade->get_child_count(), 20);
    EXPECT_EQ(icones.size(), 20u);
    EXPECT_EQ(contadores.size(), 20u);
    EXPECT_EQ(icones.back()->get_parent(), grade->get_child(19));
    step(0.016);  // the boxes taken out are freed at the end of the frame

    // The default grid has one column: 44 for it plus 16 gives the width of 60, and 224 is the
    // height when none is given.
    auto rolagem = UiKit::grade_rolavel(std::make_unique<engine::GridContainer>());
    EXPECT_EQ(rolagem->get_custom_minimum_size(), (Vector2{60, 224}));
    auto seis = std::make_unique<engine::GridContainer>();
    seis->set_columns(6);
    rolagem = UiKit::grade_rolavel(std::move(seis), 100);
    // Six columns of 44 plus 16 come to 280. The width covers the whole grid, and sideways
    // scrolling is turned off.
    EXPECT_EQ(rolagem->get_custom_minimum_size(), (Vector2{6 * 44 + 16, 100}));
    EXPECT_EQ(rolagem->get_horizontal_scroll_mode(), engine::ScrollContainer::ScrollMode::DISABLED);
}

// A tooltip is built from the box's text, line by line. The blank middle line vanishes, so two
// labels are expected from three lines.
TEST_F(UiKitTest, slot_tooltip_drops_empty_lines_and_styles_the_first) {
    auto* caixa = add(UiKit::slot_box());
    caixa->set_position({200, 200});
    caixa->set_tooltip_text("TEXT_GENERAL\n\nAtaque +3");
    move({220, 220});
    // Nothing may show after 0.3 seconds of rest, but the tooltip must be there after 0.6, so the
    // delay lies between the two.
    step(0.3);
    EXPECT_EQ(gui->get_tooltip(), nullptr);
    step(0.3);
    Control* dica = gui->get_tooltip();
    ASSERT_NE(dica, nullptr);
    EXPECT_EQ(dica->get_theme(), UiKit::game_theme());
    confere(dica->get_theme_stylebox("panel"), {UiKit::PANEL_DARK, UiKit::GOLD, UM, 1, 4, {12, 8, 12, 8}});
    std::vector<engine::Label*> linhas;
    // The search returns every kind of node in the tooltip, so the labels are picked out by type,
    // in the order found.
    for (engine::Node* n : dica->find_children("*")) {
        if (auto* l = dynamic_cast<engine::Label*>(n)) {
            linhas.push_back(l);
        }
    }
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0]->get_displayed_text(), "General") << "a key shows its translation";
    EXPECT_EQ(linhas[0]->get_theme_font_size(), 15);
    EXPECT_EQ(linhas[0]->get_theme_color("font_color"), UiKit::GOLD);
    // This line is no catalogue key, so it is shown as it was written.
    EXPECT_EQ(linhas[1]->get_displayed_text(), "Ataque +3");
    EXPECT_EQ(linhas[1]->get_theme_font_size(), 14);
    EXPECT_EQ(linhas[1]->get_theme_color("font_color"), UiKit::TEXT_SECONDARY);
    for (engine::Label* l : linhas) {
        // The width is a lower bound; longer lines wrap.
        EXPECT_GE(l->get_size().x, 240);
        EXPECT_TRUE(l->has_autowrap());
    }
    move({5, 5});
    EXPECT_EQ(gui->get_tooltip(), nullptr);

    // A carriage return before the line break is dropped with it, and neither repeated nor
    // trailing breaks give empty lines. An empty text gives an empty list.
    EXPECT_EQ(QuorimItemSlot::linhas_da_dica("a\r\n\n\nb\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(QuorimItemSlot::linhas_da_dica("").empty());
}

TEST_F(UiKitTest, toggle_calls_back_with_each_new_state) {
    std::vector<bool> estados;
    // The box starts ticked, so two clicks must report false and then true; the starting state
    // itself is not reported.
    auto* caixa = add(UiKit::toggle("TEXT_GENERAL", true, [&](bool b) { estados.push_back(b); }));
    caixa->set_position({10, 10});
    EXPECT_TRUE(caixa->is_pressed());
    EXPECT_TRUE(estados.empty()) << "building it is no change";
    click(caixa->get_global_rect().center());
    click(caixa->get_global_rect().center());
    EXPECT_EQ(estados, (std::vector<bool>{false, true}));

    int chamadas = 0;
    auto* botao = add(UiKit::action_button("TEXT_GENERAL", [&] { ++chamadas; }));
    botao->set_position({10, 100});
    click(botao->get_global_rect().center());
    EXPECT_EQ(chamadas, 1);
}

// The button goes in first and the screen on top of it, so a click on the button has to pass the
// shade. The counter atras stays at 0 only if the shade takes the click.
TEST_F(UiKitTest, centered_frame_stays_centred_and_its_shade_takes_the_pointer) {
    int atras = 0;
    auto* fundo = add(UiKit::action_button("TEXT_GENERAL", [&] { ++atras; }));
    fundo->set_position({0, 0});
    auto* tela = add(std::make_unique<Control>("Tela"));
    tela->set_anchors_preset(Control::LayoutPreset::FULL_RECT);
    // The screen itself lets the pointer through, so it cannot be what stops the click; only the
    // shade inside it can.
    tela->set_mouse_filter(Control::MouseFilter::IGNORE);
    engine::VBoxContainer* coluna = UiKit::centered_frame(*tela, 12, true, 300);
    coluna->add_child(box(100, 50));
    ASSERT_EQ(tela->get_child_count(), 2);
    // The returned column sits two levels below the panel, so the test climbs through its parent
    // to reach it.
    auto* painel = dynamic_cast<engine::PanelContainer*>(coluna->get_parent()->get_parent());
    ASSERT_NE(painel, nullptr);
    confere(painel->get_theme_stylebox("panel"), {UiKit::PANEL, UiKit::BORDER_FORTE, UM, 1, 10, NADA});
    EXPECT_EQ(painel->get_theme(), UiKit::game_theme());
    // The content is 100 wide, but the minimum of 300 wins; a margin of 12 on each side makes 324.
    // In height, 50 plus 24 gives 74.
    EXPECT_EQ(painel->get_size(), (Vector2{324, 74}));
    EXPECT_EQ(painel->get_global_rect().center(), (Vector2{400, 300}));
    click(fundo->get_global_rect().center());
    EXPECT_EQ(atras, 0) << "the shade stops the click";

    auto* sem_sombra = add(std::make_unique<Control>("Outra"));
    // Left at its defaults the frame has no shade, so the parent gets one child and not two.
    UiKit::centered_frame(*sem_sombra);
    EXPECT_EQ(sem_sombra->get_child_count(), 1);
}

TEST_F(UiKitTest, text_rendering_smooths_text_added_in_a_frame_and_skips_what_was_freed) {
    // Added before the smoothing singleton exists, so it can be smoothed only if the singleton
    // also goes over what is already in the tree.
    auto* antes = add(UiKit::label("x", 10, UiKit::TEXT));
    tree.add_singleton(std::make_unique<TextRendering>());
    step(0.016);
    EXPECT_EQ(antes->get_texture_filter(), engine::CanvasItem::TextureFilter::LINEAR) << "already in the tree";

    auto* novo = add(UiKit::label("y", 10, UiKit::TEXT));
    auto* botao = add(UiKit::action_button("z"));
    auto* campo = add(UiKit::campo("w"));
    auto* icone = add(UiKit::coin());
    auto* solto = add(UiKit::label("v", 10, UiKit::TEXT));
    // This label enters the tree and is marked for deletion within the same frame. The next step
    // must cope with a node that was waiting to be smoothed and is now gone; reaching the checks
    // after it is the proof.
    solto->queue_free();
    EXPECT_EQ(novo->get_texture_filter(), engine::CanvasItem::TextureFilter::NEAREST) << "not before the frame ends";
    step(0.016);
    EXPECT_EQ(novo->get_texture_filter(), engine::CanvasItem::TextureFilter::LINEAR);
    EXPECT_EQ(botao->get_texture_filter(), engine::CanvasItem::TextureFilter::LINEAR);
    EXPECT_EQ(campo->find_child(UiKit::CAMPO)->get_parent() != nullptr, true);
    // Inside the field only the edit box is smoothed; the container around it keeps its filter.
    EXPECT_EQ(dynamic_cast<engine::CanvasItem*>(campo->find_child(UiKit::CAMPO))->get_texture_filter(),
              engine::CanvasItem::TextureFilter::LINEAR);
    EXPECT_EQ(icone->get_texture_filter(), engine::CanvasItem::TextureFilter::NEAREST) << "pictures stay crisp";
    EXPECT_EQ(campo->get_texture_filter(), engine::CanvasItem::TextureFilter::NEAREST) << "a box holds no text";
}

// Needs no tree or catalogues, since it only builds events. Button and pressed state must both
// match: a left release, a right press and a key press are turned down.
TEST(UiKit, is_left_click_only_for_a_left_press) {
    using engine::InputEvent;
    using engine::MouseButton;
    EXPECT_TRUE(UiKit::is_left_click(InputEvent::mouse_button(MouseButton::LEFT, true, {})));
    EXPECT_FALSE(UiKit::is_left_click(InputEvent::mouse_button(MouseButton::LEFT, false, {})));
    EXPECT_FALSE(UiKit::is_left_click(InputEvent::mouse_button(MouseButton::RIGHT, true, {})));
    EXPECT_FALSE(UiKit::is_left_click(InputEvent::key(40, true)));
}

}  // namespace
