#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/color.hpp"

namespace engine {
class Button;
class Control;
class Label;
class LineEdit;
class Node;
class PanelContainer;
class ScrollContainer;
}  // namespace engine

// The looks the guild panel's pages share: text lines, the dark cards, the
// fields, the small buttons, the scrolling areas and the page tabs. Built
// on the interface kit; nothing here knows a guild.
namespace guild_panel_looks {

inline constexpr int TEXT_SIZE = 13;
inline constexpr int BUTTON_TEXT_SIZE = 12;

// A left-aligned kit label at the panel's text size.
std::unique_ptr<engine::Label> text_line(std::string text, engine::Color color);
// A dark card: `PANEL_DARK` with a 1-pixel `BORDER` edge, no shadow.
std::unique_ptr<engine::PanelContainer> card(std::string_view name);
// A one-line field in the panel's field look, at most `max_length` characters.
std::unique_ptr<engine::LineEdit> text_field(std::string_view name, std::size_t max_length);
std::unique_ptr<engine::Button> small_button(std::string text, std::function<void()> press, bool highlighted = false);
// The red look of a destructive action, brighter under the pointer.
void danger_look(engine::Button& button);
// A vertical scroll that never scrolls sideways, at least `height` high.
std::unique_ptr<engine::ScrollContainer> scroll_area(std::string_view name, double height);
// A page tab: the active one filled with a gold bottom edge and gold text.
void tab_look(engine::Button& button, bool active);
// The localisation key of a role id; an unknown id reads as a member.
std::string_view role_label(std::string_view role);
// Takes every child out of `box` at once; they are freed at the end of the
// frame, so a press inside one of them can finish first.
void empty_later(engine::Node& box);

}  // namespace guild_panel_looks
