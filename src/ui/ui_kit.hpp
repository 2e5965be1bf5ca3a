#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/text_measure.hpp"
#include "engine/ui/theme.hpp"

namespace engine {
class Button;
class CheckBox;
class Control;
class GridContainer;
class HBoxContainer;
class Label;
class Node;
class PanelContainer;
class ScrollContainer;
class TextureRect;
class VBoxContainer;
}  // namespace engine
class QuorimItemSlot;

// The client's one source of look and of ready-made widgets: a palette of
// named colours, a spacing scale, three fonts, a few sizes, one theme shared
// by the whole process, and builders. Windows name palette entries, never
// values. Every builder returns a new control with no parent, which the
// caller adds and owns, except `centered_frame`, which fills the parent it
// is given. Texts handed to builders are localisation keys (or alias source
// texts); the controls translate them themselves, again on every change of
// language.
class UiKit final {
public:
    // Palette. Entries that repeat another entry's value are that colour.
    static constexpr engine::Color BG = engine::Color::rgba8(0x07, 0x05, 0x06);
    static constexpr engine::Color PANEL = engine::Color::rgba8(0x17, 0x11, 0x12);
    static constexpr engine::Color PANEL_DARK = engine::Color::rgba8(0x0f, 0x0a, 0x0b);
    static constexpr engine::Color PANEL_SECONDARY = engine::Color::rgba8(0x21, 0x18, 0x19);
    static constexpr engine::Color BORDER = engine::Color::rgba8(0x3b, 0x2b, 0x2c);
    static constexpr engine::Color BORDER_FORTE = engine::Color::rgba8(0x5a, 0x3f, 0x40);
    static constexpr engine::Color SLOT = PANEL_DARK;
    static constexpr engine::Color SLOT_BORDER = BORDER;
    static constexpr engine::Color SLOT_FILLED = PANEL_SECONDARY;
    static constexpr engine::Color GOLD = engine::Color::rgba8(0xc2, 0x9a, 0x55);
    static constexpr engine::Color SLOT_HOVER = GOLD;
    static constexpr engine::Color SLOT_EQUIPADO = GOLD;
    static constexpr engine::Color TEXT = engine::Color::rgba8(0xec, 0xe6, 0xdd);
    static constexpr engine::Color DIM = engine::Color::rgba8(0xa3, 0x98, 0x90);
    static constexpr engine::Color TEXT_SECONDARY = engine::Color::rgba8(0xc2, 0xb8, 0xad);
    static constexpr engine::Color WARN = engine::Color::rgba8(0xe0, 0x33, 0x3b);
    static constexpr engine::Color OK = engine::Color::rgba8(0x5e, 0xa3, 0x5a);
    static constexpr engine::Color ESCOLHIDO = GOLD;
    static constexpr engine::Color HEALTH = engine::Color::rgba8(0xb9, 0x1c, 0x24);
    static constexpr engine::Color HEALTH_BACK = PANEL_DARK;
    static constexpr engine::Color MANA = engine::Color::rgba8(0x4f, 0x86, 0xc6);
    static constexpr engine::Color MANA_BACK = PANEL_DARK;
    static constexpr engine::Color XP = GOLD;
    static constexpr engine::Color XP_BACK = PANEL_DARK;

    // Spacing scale, in pixels.
    static constexpr int SPACE_XS = 4;
    static constexpr int SPACE_SM = 8;
    static constexpr int SPACE_MD = 12;
    static constexpr int SPACE_LG = 16;
    static constexpr int SPACE_XL = 24;

    // Fonts: the faces controls name, and the game files each face is read
    // from (`load_fonts`). BODY is the theme's and all ordinary text's, BOLD
    // headings' and emphasised values', TITLE the display face of brands.
    static constexpr engine::FontFace BODY = engine::FontFace::SANS;
    static constexpr engine::FontFace BOLD = engine::FontFace::BOLD;
    static constexpr engine::FontFace TITLE = engine::FontFace::TITLE;
    static constexpr const char* BODY_FILE = "assets/fonts/AlegreyaSans-Regular.ttf";
    static constexpr const char* BOLD_FILE = "assets/fonts/AlegreyaSans-Bold.ttf";
    static constexpr const char* TITLE_FILE = "assets/fonts/PirataOne-Regular.ttf";
    static constexpr int FONT_SIZE = 15;  // the theme's default

    static constexpr double SLOT_SIZE = 40.0;    // side of an item slot box
    static constexpr double MESSAGE_TIME = 2.5;  // seconds a window's message line stays
    static constexpr double RADIUS = 1.0;
    static constexpr double RADIUS_SLOT = 1.0;
    static constexpr double RADIUS_BARRA = 1.0;  // a bar's fill uses one less: square corners
    static constexpr double LARGURA_DO_PAINEL = 720.0;  // default inner width of a centred frame
    static constexpr double SHADOW_ALPHA = 0.5;  // every box style's shadow is black at this opacity

    // Names the kit's slot boxes, bars and fields give their parts.
    static constexpr const char* META_EQUIPADO = "equipado";
    static constexpr const char* CAMPO = "Caixa";

    // Reads the three faces into the measure the interface lays out with,
    // which also draws with them on a client; headless measures ignore it.
    static void load_fonts(engine::TextMeasure& measure);

    // Styles and theme.
    static engine::StyleBox panel_style(engine::Color fundo = PANEL, engine::Color borda = BORDER,
                                        double espessura = 1.0, double sombra = 4.0, double raio = RADIUS);
    static engine::StyleBox button_style(engine::Color background, engine::Color border);
    // The one theme of the process, built on the first call and never changed.
    static std::shared_ptr<const engine::Theme> game_theme();

    // Text and structure.
    static std::unique_ptr<engine::Label> label(std::string texto, int tamanho, engine::Color cor,
                                                bool centralizado = true);
    static std::unique_ptr<engine::Control> rule(double largura = 0.0);
    // The heading shows the upper-cased translation at once and after every
    // change of language.
    static std::unique_ptr<engine::VBoxContainer> section(std::string_view titulo, bool centrado = false);
    // The heading stays empty until the title enters a tree.
    static std::unique_ptr<engine::VBoxContainer> title(std::string_view texto);
    // Child 1 is the value label the caller writes into.
    static std::unique_ptr<engine::HBoxContainer> value_row(std::string rotulo, engine::Color cor_valor = GOLD,
                                                            double largura = 150.0);

    // Windows and buttons. `centered_frame` returns the column to fill.
    static engine::VBoxContainer* centered_frame(engine::Node& parent, double margem = 12.0, bool modal = false,
                                                 double largura = LARGURA_DO_PAINEL);
    static std::unique_ptr<engine::Button> tab_button(std::string texto, bool ativa);
    static std::unique_ptr<engine::Button> action_button(std::string texto, std::function<void()> acao = {},
                                                         bool destaque = false, double altura = 30.0);
    static std::unique_ptr<engine::Button> botao_fechar(std::function<void()> acao);
    static std::unique_ptr<engine::CheckBox> toggle(std::string texto, bool checked, std::function<void(bool)> action);

    // Text fields: a label over a one-line field named `CAMPO`.
    static std::unique_ptr<engine::VBoxContainer> campo(std::string rotulo, bool oculto = false,
                                                        std::string valor = "");
    // The field's text without surrounding white space; "" without one.
    static std::string texto_do_campo(const engine::Node* qual);

    // Item slots: child 0 the icon, child 1 the count, meta `META_EQUIPADO`.
    static std::unique_ptr<QuorimItemSlot> slot_box();
    static void mark_slot(engine::Control& caixa, bool cheio, bool equipado = false);
    // Brings a grid of slot boxes to `total` boxes. Not the loadout's
    // `ajustar_slots` of the network: this one only builds widgets.
    // `icones` and `contadores` are the caller's lists of every box's child 0
    // and 1 in grid order; the grid is the first icon's box's parent, so it
    // must hold a box already (an empty list changes nothing). New boxes
    // hand their input to `clique` with their index.
    static void ajustar_slots(std::vector<engine::TextureRect*>& icones, std::vector<engine::Label*>& contadores,
                              int total, const std::function<void(const engine::InputEvent&, int)>& clique);
    // A vertical scroll with room for the grid's columns and a bar.
    static std::unique_ptr<engine::ScrollContainer> grade_rolavel(std::unique_ptr<engine::GridContainer> grade,
                                                                  double altura = 224.0);

    // Bars: a frame whose child 0 (the holder) holds the fill and the label.
    static std::unique_ptr<engine::PanelContainer> bar(engine::Color cor, engine::Color fundo, double largura,
                                                       double altura, int fonte = 11);
    static std::unique_ptr<engine::PanelContainer> skill_bar(double largura);
    // The fill shows `atual` of `maximo` (at least 1), hidden at 0.1% or
    // less; the label shows `formato` filled with both, or nothing.
    static void set_bar(engine::Control& moldura, int64_t atual, int64_t maximo,
                        std::string_view formato = "%d / %d");
    static void set_bar_text(engine::Control& moldura, std::string texto);
    static void set_bar_color(engine::Control& moldura, engine::Color cor);

    // Digits in groups of three from the right, "," between them in English
    // and "." in every other locale; "-" before a negative value.
    static std::string amount(int64_t value);
    static std::string amount(int64_t value, char separator);
    // The gold item's icon once it is in a tree; empty without that item.
    static std::unique_ptr<engine::TextureRect> coin(double tamanho = 14.0);
    static bool is_left_click(const engine::InputEvent& event);
};
