/*
 * Builds the styled widgets the guild panel's pages are made of and restyles buttons already made.
 * The builders hand back a unique_ptr, so the caller owns the widget until it gives it to a
 * parent; the look functions change a button in place through theme overrides. Fills, edges and
 * text colours come from UiKit, except the red set of destructive buttons, which lives here. No
 * state is kept between calls.
 */
#include "src/ui/character/guild_panel_looks.hpp"

#include <utility>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/rede/guild_rules.hpp"
#include "src/ui/ui_kit.hpp"

namespace guild_panel_looks {

namespace {

constexpr engine::Color DANGER_TEXT = engine::Color::rgba8(0xe5, 0x8b, 0x88);
constexpr engine::Color DANGER_FILL = engine::Color::rgba8(0x32, 0x17, 0x19);
constexpr engine::Color DANGER_EDGE = engine::Color::rgba8(0x78, 0x40, 0x47);
// The pointer-over colours also serve the pressed state, so a press brings no further change of
// colour.
constexpr engine::Color DANGER_HOVER_TEXT = engine::Color::rgba8(0xff, 0xb0, 0xa9);
constexpr engine::Color DANGER_HOVER_FILL = engine::Color::rgba8(0x48, 0x20, 0x24);
constexpr engine::Color DANGER_HOVER_EDGE = engine::Color::rgba8(0xa9, 0x58, 0x60);

// The panel style first gets `others` as its width on all four sides, then the bottom edge alone
// is overwritten. With 2.0 and 0.0 only an underline remains, as on the active tab; with 1.0 and
// 1.0 the result is an even frame. The margins are the same for every box, whatever its edges.
engine::StyleBox box(engine::Color fill, engine::Color edge, double bottom, double others) {
    engine::StyleBox s = UiKit::panel_style(fill, edge, others, 0.0);
    s.border_width[engine::SIDE_BOTTOM] = bottom;
    s.content_margin = {UiKit::SPACE_SM, UiKit::SPACE_XS, UiKit::SPACE_SM, UiKit::SPACE_XS};
    return s;
}

}  // namespace

std::unique_ptr<engine::Label> text_line(std::string text, engine::Color color) {
    return UiKit::label(std::move(text), TEXT_SIZE, color, false);
}

std::unique_ptr<engine::PanelContainer> card(std::string_view name) {
    auto c = std::make_unique<engine::PanelContainer>(name);
    engine::StyleBox s = UiKit::panel_style(UiKit::PANEL_DARK, UiKit::BORDER, 1.0, 0.0);
    s.set_content_margin_all(UiKit::SPACE_SM);
    c->add_theme_stylebox_override("panel", s);
    return c;
}

std::unique_ptr<engine::LineEdit> text_field(std::string_view name, std::size_t max_length) {
    auto f = std::make_unique<engine::LineEdit>(name);
    f->set_max_length(max_length);
    f->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    f->set_custom_minimum_size({0.0, 28.0});
    f->add_theme_font_size_override("font_size", TEXT_SIZE);
    f->add_theme_color_override("font_color", UiKit::TEXT);
    f->add_theme_color_override("font_placeholder_color", UiKit::DIM);
    f->add_theme_stylebox_override("normal", UiKit::panel_style(UiKit::SLOT, UiKit::BORDER, 1.0, 0.0));
    f->add_theme_stylebox_override("focus", UiKit::panel_style(UiKit::PANEL_SECONDARY, UiKit::BORDER_FORTE, 1.0, 0.0));
    return f;
}

std::unique_ptr<engine::Button> small_button(std::string text, std::function<void()> press, bool highlighted) {
    auto b = UiKit::action_button(std::move(text), std::move(press), highlighted, 26.0);
    b->add_theme_font_size_override("font_size", BUTTON_TEXT_SIZE);
    return b;
}

void danger_look(engine::Button& button) {
    button.add_theme_color_override("font_color", DANGER_TEXT);
    button.add_theme_color_override("font_hover_color", DANGER_HOVER_TEXT);
    button.add_theme_color_override("font_pressed_color", DANGER_HOVER_TEXT);
    button.add_theme_stylebox_override("normal", box(DANGER_FILL, DANGER_EDGE, 1.0, 1.0));
    button.add_theme_stylebox_override("hover", box(DANGER_HOVER_FILL, DANGER_HOVER_EDGE, 1.0, 1.0));
    button.add_theme_stylebox_override("pressed", box(DANGER_HOVER_FILL, DANGER_HOVER_EDGE, 1.0, 1.0));
}

std::unique_ptr<engine::ScrollContainer> scroll_area(std::string_view name, double height) {
    auto rolo = std::make_unique<engine::ScrollContainer>(name);
    rolo->set_horizontal_scroll_mode(engine::ScrollContainer::ScrollMode::DISABLED);
    rolo->set_custom_minimum_size({0.0, height});
    rolo->set_h_size_flags(engine::Control::SIZE_EXPAND_FILL);
    rolo->set_v_size_flags(engine::Control::SIZE_EXPAND_FILL);
    return rolo;
}

// Sets every override it uses on each call, so the same button can be switched between active and
// inactive by calling it again.
void tab_look(engine::Button& button, bool active) {
    const engine::StyleBox ativo = box(UiKit::PANEL_SECONDARY, UiKit::GOLD, 2.0, 0.0);
    button.add_theme_stylebox_override("normal", active ? ativo : box(UiKit::PANEL_DARK, UiKit::BORDER, 1.0, 0.0));
    button.add_theme_stylebox_override("hover", ativo);
    button.add_theme_stylebox_override("pressed", ativo);
    button.add_theme_color_override("font_color", active ? UiKit::GOLD : UiKit::TEXT_SECONDARY);
    button.add_theme_font_size_override("font_size", BUTTON_TEXT_SIZE);
}

// The two arrays are read by the same index, so a role and its label must keep the same position
// in both.
std::string_view role_label(std::string_view role) {
    for (std::size_t i = 0; i < GuildRules::ROLES.size(); ++i) {
        if (GuildRules::ROLES[i] == role) {
            return GuildRules::ROLE_LABELS[i];
        }
    }
    return "GUILD_ROLE_MEMBER";
}

void empty_later(engine::Node& box) {
    for (engine::Node* filho : box.get_children()) {
        std::shared_ptr<engine::Node> velho = box.remove_child(filho);
        // The empty lambda does no work: holding `velho` in its capture keeps the child alive
        // until the deferred call has run. Outside the tree nothing is deferred, and this
        // reference is dropped at the end of the loop's turn.
        if (box.is_inside_tree()) {
            box.call_deferred([velho] {});
        }
    }
}

}  // namespace guild_panel_looks
