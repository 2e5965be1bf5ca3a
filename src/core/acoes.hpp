#pragma once

#include <string_view>

namespace engine {
class InputMap;
}  // namespace engine

// The game's named input actions, in one place: every reader names them from
// here, and `instalar` gives each its default bindings. The key settings
// rebind them at run time; an action already in the map keeps its bindings.
struct Acoes final {
    Acoes() = delete;

    // A click or tap in the world.
    static constexpr std::string_view MOVE_TO_POINT = "move_to_point";
    static constexpr std::string_view MOVE_UP = "move_up";
    static constexpr std::string_view MOVE_DOWN = "move_down";
    static constexpr std::string_view MOVE_LEFT = "move_left";
    static constexpr std::string_view MOVE_RIGHT = "move_right";
    static constexpr std::string_view INTERACT = "interact";
    static constexpr std::string_view ABILITY_SLOT_1 = "ability_slot_1";
    static constexpr std::string_view ABILITY_SLOT_2 = "ability_slot_2";
    static constexpr std::string_view UI_CANCEL = "ui_cancel";
    static constexpr std::string_view ADMIN_PANEL = "admin_panel";
    // The two potion slots of the HUD.
    static constexpr std::string_view QUICK_SLOT_1 = "quick_slot_1";
    static constexpr std::string_view QUICK_SLOT_2 = "quick_slot_2";
    static constexpr std::string_view TOGGLE_INVENTORY = "toggle_inventory";
    static constexpr std::string_view TOGGLE_MAP = "toggle_map";
    // Starts typing in the HUD's chat.
    static constexpr std::string_view CONVERSAR = "conversar";
    // Opens the character window on its settings page.
    static constexpr std::string_view TOGGLE_CONFIG = "toggle_config";
    // Shows or hides the developer overlay: Shift+F1.
    static constexpr std::string_view DEBUG_TOGGLE = "debug_toggle";
    // Confirming and moving a selection in the screens before the game.
    static constexpr std::string_view UI_ACCEPT = "ui_accept";
    static constexpr std::string_view UI_LEFT = "ui_left";
    static constexpr std::string_view UI_RIGHT = "ui_right";

    // Adds every action missing from `mapa`, with its default bindings.
    static void instalar(engine::InputMap& mapa);
};
