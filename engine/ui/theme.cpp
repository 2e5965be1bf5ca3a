/*
 * Stores themed values in one table per value type and builds the default theme. The public
 * methods take name, then kind, while the tables are keyed by kind, then name; the setters and
 * achar do the swap. Setting an existing key replaces its value, and fazer_padrao relies on that,
 * so the order of its calls matters. A lookup that finds nothing returns null, which keeps a
 * missing entry distinct from a stored zero.
 */
#include "engine/ui/theme.hpp"

namespace engine {

namespace {

// T appears just in the return type, so callers must name it. The pointer leads into the map
// itself: adding other entries leaves it valid, setting the same key again changes the value it
// shows, and it dies with the theme.
template <class T, class M>
const T* achar(const M& tabela, std::string_view name, std::string_view kind) {
    // Both arguments are string views, so passing kind and name in the wrong order compiles and
    // simply finds nothing.
    const auto it = tabela.find(std::make_pair(std::string(kind), std::string(name)));
    return it == tabela.end() ? nullptr : &it->second;
}

const Color TEXT{0.92f, 0.92f, 0.92f, 1.0f};
const Color TEXT_DIM{0.55f, 0.55f, 0.58f, 1.0f};
const Color PANEL{0.13f, 0.13f, 0.16f, 0.96f};
const Color FIELD{0.08f, 0.08f, 0.10f, 1.0f};
const Color BUTTON{0.24f, 0.26f, 0.32f, 1.0f};
const Color BUTTON_HOVER{0.31f, 0.34f, 0.42f, 1.0f};
const Color BUTTON_PRESSED{0.17f, 0.18f, 0.23f, 1.0f};
const Color ACCENT{0.38f, 0.62f, 0.95f, 1.0f};

// margin_v goes in through make_flat, then the two sides are overwritten: with 8 and 4, left and
// right end at 8 and make_flat gets the 4.
StyleBox botao(Color fill, double margin_h, double margin_v) {
    StyleBox s = StyleBox::make_flat(fill, margin_v);
    s.content_margin[SIDE_LEFT] = margin_h;
    s.content_margin[SIDE_RIGHT] = margin_h;
    s.corner_radius = 3.0;
    return s;
}

// The fill is off, leaving a 1 px accent line, so this box can lie over another without hiding its
// middle. The radius matches the one in botao so that the line follows the button's corners.
StyleBox contorno_de_foco() {
    StyleBox s = StyleBox::make_flat({0, 0, 0, 0}, 0.0);
    s.draw_center = false;
    s.set_border_width_all(1.0);
    s.border_color = ACCENT;
    s.corner_radius = 3.0;
    return s;
}

// The four state boxes share the same margins, so a change of state does not shift the content or
// alter the room it needs. Keep them equal when changing one.
void estados_de_botao(Theme& t, std::string_view kind) {
    t.set_stylebox("normal", kind, botao(BUTTON, 8, 4));
    t.set_stylebox("hover", kind, botao(BUTTON_HOVER, 8, 4));
    t.set_stylebox("pressed", kind, botao(BUTTON_PRESSED, 8, 4));
    StyleBox desligado = botao(BUTTON, 8, 4);
    // Halving the alpha on the copy fades the fill while the shape and margins stay those of the
    // normal state.
    desligado.bg_color.a = 0.5f;
    t.set_stylebox("disabled", kind, desligado);
    t.set_stylebox("focus", kind, contorno_de_foco());
    t.set_color("font_color", kind, TEXT);
    t.set_color("font_hover_color", kind, {1, 1, 1, 1});
    t.set_color("font_pressed_color", kind, ACCENT);
    t.set_color("font_disabled_color", kind, TEXT_DIM);
    t.set_constant("h_separation", kind, 4);
}

// Starts from an empty theme and fills it kind by kind. It sets no named font sizes and no icons,
// so find_font_size and find_icon return null on the default theme.
Theme fazer_padrao() {
    Theme t;
    t.set_default_font_size(14);
    t.set_color("font_color", "Label", TEXT);
    // Alpha 0 keeps the shadow invisible; the offsets below take effect once a theme or control
    // gives it a visible colour.
    t.set_color("font_shadow_color", "Label", {0, 0, 0, 0});
    t.set_color("font_outline_color", "Label", {0, 0, 0, 1});
    // The outline is switched off the other way round from the shadow: its colour is opaque but
    // its size is 0.
    t.set_constant("outline_size", "Label", 0);
    t.set_constant("shadow_offset_x", "Label", 1);
    t.set_constant("shadow_offset_y", "Label", 1);
    t.set_constant("line_spacing", "Label", 2);

    for (const char* kind : {"Button", "OptionButton", "CheckBox"}) {
        estados_de_botao(t, kind);
    }
    // Replaces four of the boxes the loop above gave CheckBox, so it must come after it. The focus
    // outline, font colours and h_separation set there remain.
    for (const char* estado : {"normal", "hover", "pressed", "disabled"}) {
        t.set_stylebox(estado, "CheckBox", StyleBox::make_empty(2.0));
    }
    t.set_color("check_color", "CheckBox", ACCENT);
    t.set_color("check_box_color", "CheckBox", FIELD);
    t.set_constant("check_size", "CheckBox", 14);

    StyleBox campo = StyleBox::make_flat(FIELD, 4.0);
    campo.set_border_width_all(1.0);
    campo.border_color = {0.3f, 0.3f, 0.36f, 1.0f};
    campo.corner_radius = 2.0;
    t.set_stylebox("normal", "LineEdit", campo);
    // Copied after the field is complete, so focus changes the border colour and nothing else, and
    // the text does not move when the field gains focus.
    StyleBox focado = campo;
    focado.border_color = ACCENT;
    t.set_stylebox("focus", "LineEdit", focado);
    t.set_color("font_color", "LineEdit", TEXT);
    t.set_color("font_placeholder_color", "LineEdit", TEXT_DIM);
    t.set_color("caret_color", "LineEdit", {1, 1, 1, 1});
    // The accent colour with alpha 0.45, so that what lies beneath the selection still shows
    // through.
    t.set_color("selection_color", "LineEdit", {ACCENT.r, ACCENT.g, ACCENT.b, 0.45f});
    t.set_constant("minimum_character_width", "LineEdit", 4);

    StyleBox painel = StyleBox::make_flat(PANEL, 6.0);
    painel.corner_radius = 4.0;
    painel.set_border_width_all(1.0);
    painel.border_color = {0.28f, 0.28f, 0.34f, 1.0f};
    painel.shadow_size = 4.0;
    t.set_stylebox("panel", "Panel", painel);
    t.set_stylebox("panel", "PanelContainer", painel);
    // The menu takes the panel's fill, border, corners and shadow and narrows the margins from 6
    // to 4. Changes made to painel above this line reach the menu too.
    StyleBox menu = painel;
    menu.set_content_margin_all(4.0);
    t.set_stylebox("panel", "PopupMenu", menu);
    t.set_stylebox("hover", "PopupMenu", botao(BUTTON_HOVER, 4, 2));
    t.set_color("font_color", "PopupMenu", TEXT);
    t.set_color("font_hover_color", "PopupMenu", {1, 1, 1, 1});
    t.set_color("font_disabled_color", "PopupMenu", TEXT_DIM);
    t.set_color("font_separator_color", "PopupMenu", TEXT_DIM);
    t.set_constant("v_separation", "PopupMenu", 4);
    t.set_constant("h_separation", "PopupMenu", 8);
    StyleBox dica = StyleBox::make_flat({0.05f, 0.05f, 0.07f, 0.95f}, 5.0);
    dica.set_border_width_all(1.0);
    dica.border_color = {0.4f, 0.4f, 0.45f, 1.0f};
    t.set_stylebox("panel", "TooltipPanel", dica);
    t.set_color("font_color", "TooltipLabel", TEXT);

    for (const char* kind : {"BoxContainer", "VBoxContainer", "HBoxContainer", "FlowContainer"}) {
        t.set_constant("separation", kind, 4);
    }
    t.set_constant("h_separation", "GridContainer", 4);
    t.set_constant("v_separation", "GridContainer", 4);
    t.set_constant("h_separation", "FlowContainer", 4);
    t.set_constant("v_separation", "FlowContainer", 4);
    // Explicit zeros make find_constant return a pointer to 0 here instead of null.
    for (const char* side : {"margin_left", "margin_top", "margin_right", "margin_bottom"}) {
        t.set_constant(side, "MarginContainer", 0);
    }
    t.set_constant("separation", "HSeparator", 4);
    t.set_constant("separation", "VSeparator", 4);
    t.set_color("color", "HSeparator", {0.35f, 0.35f, 0.4f, 1.0f});
    t.set_color("color", "VSeparator", {0.35f, 0.35f, 0.4f, 1.0f});

    t.set_constant("scrollbar_width", "ScrollContainer", 7);
    t.set_stylebox("scroll", "ScrollContainer", StyleBox::make_flat({0.1f, 0.1f, 0.12f, 0.6f}, 0.0));
    StyleBox pegador = StyleBox::make_flat({0.45f, 0.45f, 0.52f, 1.0f}, 0.0);
    // A radius of 3 stays below half of the 7 px scrollbar width.
    pegador.corner_radius = 3.0;
    t.set_stylebox("grabber", "ScrollContainer", pegador);
    t.set_constant("scroll_step", "ScrollContainer", 20);

    StyleBox fundo = StyleBox::make_flat(FIELD, 0.0);
    fundo.corner_radius = 3.0;
    t.set_stylebox("background", "ProgressBar", fundo);
    // Used twice, for the filled part of ProgressBar and for the grabber_area of HSlider below, so
    // a change here alters both.
    StyleBox cheio = StyleBox::make_flat(ACCENT, 0.0);
    cheio.corner_radius = 3.0;
    t.set_stylebox("fill", "ProgressBar", cheio);
    t.set_color("font_color", "ProgressBar", TEXT);
    StyleBox trilho = StyleBox::make_flat(FIELD, 0.0);
    trilho.corner_radius = 2.0;
    // The track has no content, so its margins give it thickness: 3 above and 3 below make a
    // minimum height of 6.
    trilho.content_margin[SIDE_TOP] = 3.0;
    trilho.content_margin[SIDE_BOTTOM] = 3.0;
    t.set_stylebox("slider", "HSlider", trilho);
    t.set_stylebox("grabber_area", "HSlider", cheio);
    t.set_color("grabber_color", "HSlider", {0.9f, 0.9f, 0.95f, 1.0f});
    t.set_constant("grabber_size", "HSlider", 12);
    t.set_font("font", "RichLog", FontFace::SANS);
    t.set_color("default_color", "RichLog", TEXT);
    t.set_stylebox("normal", "RichLog", StyleBox::make_empty(2.0));
    return t;
}

}  // namespace

// The first call builds the theme, and C++ guarantees that this happens once even if several
// threads arrive together. To vary the look, copy the Theme it points to and change the copy.
std::shared_ptr<const Theme> Theme::get_default() {
    // Built once and never changed: shared read-only by every control.
    static const std::shared_ptr<const Theme> PADRAO = std::make_shared<const Theme>(fazer_padrao());
    return PADRAO;
}

void Theme::set_color(std::string_view name, std::string_view kind, Color c) {
    // operator[] first creates a default value for a new key and then assigns it, so a type stored
    // this way must be default constructible. The other setters work alike.
    _colors[{std::string(kind), std::string(name)}] = c;
}

void Theme::set_stylebox(std::string_view name, std::string_view kind, StyleBox s) {
    _styles[{std::string(kind), std::string(name)}] = s;
}

void Theme::set_constant(std::string_view name, std::string_view kind, double v) {
    _constants[{std::string(kind), std::string(name)}] = v;
}

// Sizes stored here are separate from the default font size, which has its own field and no kind
// or name.
void Theme::set_font_size(std::string_view name, std::string_view kind, int size) {
    _font_sizes[{std::string(kind), std::string(name)}] = size;
}

void Theme::set_font(std::string_view name, std::string_view kind, FontFace face) {
    _fonts[{std::string(kind), std::string(name)}] = face;
}

const Color* Theme::find_color(std::string_view name, std::string_view kind) const {
    return achar<Color>(_colors, name, kind);
}

const StyleBox* Theme::find_stylebox(std::string_view name, std::string_view kind) const {
    return achar<StyleBox>(_styles, name, kind);
}

const double* Theme::find_constant(std::string_view name, std::string_view kind) const {
    return achar<double>(_constants, name, kind);
}

const int* Theme::find_font_size(std::string_view name, std::string_view kind) const {
    return achar<int>(_font_sizes, name, kind);
}

const FontFace* Theme::find_font(std::string_view name, std::string_view kind) const {
    return achar<FontFace>(_fonts, name, kind);
}

// Copies of a theme share an icon's pixels, since ThemeIcon holds them through a shared pointer to
// const.
void Theme::set_icon(std::string_view name, std::string_view kind, ThemeIcon icon) {
    _icons[{std::string(kind), std::string(name)}] = std::move(icon);
}

const ThemeIcon* Theme::find_icon(std::string_view name, std::string_view kind) const {
    return achar<ThemeIcon>(_icons, name, kind);
}

}  // namespace engine
