#pragma once

namespace engine::keys {

// The physical keys the controls react to, as the platform numbers them
// (SDL scancodes), so the engine needs no SDL header to read them.
constexpr int A = 4;
constexpr int C = 6;
constexpr int V = 25;
constexpr int X = 27;
constexpr int RETURN = 40;
constexpr int ESCAPE = 41;
constexpr int BACKSPACE = 42;
constexpr int TAB = 43;
constexpr int SPACE = 44;
constexpr int HOME = 74;
constexpr int PAGE_UP = 75;
constexpr int DELETE = 76;
constexpr int END = 77;
constexpr int PAGE_DOWN = 78;
constexpr int RIGHT = 79;
constexpr int LEFT = 80;
constexpr int DOWN = 81;
constexpr int UP = 82;
constexpr int KP_ENTER = 88;

constexpr bool is_enter(int scancode) {
    return scancode == RETURN || scancode == KP_ENTER;
}

}  // namespace engine::keys
