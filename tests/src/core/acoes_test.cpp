/*
 * Checks the default key bindings that Acoes::instalar puts into an input map, then how the Shift
 * shortcut behaves once an Input reads that map. Each test installs into a fresh map, so no
 * binding carries over. Expected keys are SDL scancodes, which name positions on the keyboard and
 * do not change with the layout.
 */
#include "src/core/acoes.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string_view>
#include <vector>

#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"

namespace {

using engine::InputEvent;

// Every action with its first default key; the game writes the codes by hand,
// so they are checked against the platform's own names.
TEST(Acoes, every_action_has_its_default_physical_key) {
    engine::InputMap mapa;
    Acoes::instalar(mapa);
    struct Caso {
        std::string_view acao;
        int tecla;
    };
    // Return appears twice, for UI_ACCEPT and CONVERSAR: one key may serve several actions. The
    // order of the rows has no meaning.
    const std::vector<Caso> casos = {
        {Acoes::MOVE_UP, SDL_SCANCODE_W},        {Acoes::MOVE_DOWN, SDL_SCANCODE_S},
        {Acoes::MOVE_LEFT, SDL_SCANCODE_A},      {Acoes::MOVE_RIGHT, SDL_SCANCODE_D},
        {Acoes::INTERACT, SDL_SCANCODE_E},       {Acoes::ABILITY_SLOT_1, SDL_SCANCODE_1},
        {Acoes::ABILITY_SLOT_2, SDL_SCANCODE_2}, {Acoes::UI_CANCEL, SDL_SCANCODE_ESCAPE},
        {Acoes::ADMIN_PANEL, SDL_SCANCODE_F10},  {Acoes::QUICK_SLOT_1, SDL_SCANCODE_3},
        {Acoes::QUICK_SLOT_2, SDL_SCANCODE_4},   {Acoes::TOGGLE_INVENTORY, SDL_SCANCODE_I},
        {Acoes::TOGGLE_MAP, SDL_SCANCODE_M},     {Acoes::TOGGLE_CONFIG, SDL_SCANCODE_O},
        {Acoes::DEBUG_TOGGLE, SDL_SCANCODE_F1},  {Acoes::UI_ACCEPT, SDL_SCANCODE_RETURN},
        {Acoes::UI_LEFT, SDL_SCANCODE_LEFT},     {Acoes::UI_RIGHT, SDL_SCANCODE_RIGHT},
        {Acoes::CONVERSAR, SDL_SCANCODE_RETURN},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.acao);
        const std::vector<InputEvent> eventos = mapa.action_get_events(c.acao);
        // Has to stop the test, since front() on an empty vector is undefined.
        ASSERT_FALSE(eventos.empty());
        EXPECT_EQ(eventos.front().type, InputEvent::Type::KEY);
        EXPECT_EQ(eventos.front().scancode, c.tecla);
    }
    EXPECT_EQ(mapa.action_get_events(Acoes::UI_ACCEPT).back().scancode, SDL_SCANCODE_SPACE);
    // Counting the whole map catches an action that was installed but never listed above.
    EXPECT_EQ(mapa.get_actions().size(), casos.size() + 1) << "move_to_point is on the mouse";

    // An action already in the map keeps what it has.
    engine::InputMap outro;
    outro.add_action(Acoes::TOGGLE_MAP);
    outro.action_add_event(Acoes::TOGGLE_MAP, InputEvent::key(SDL_SCANCODE_TAB));
    // The map already holds Tab for this action, so instalar must neither replace it nor add M
    // beside it.
    Acoes::instalar(outro);
    ASSERT_EQ(outro.action_get_events(Acoes::TOGGLE_MAP).size(), 1u);
    EXPECT_EQ(outro.action_get_events(Acoes::TOGGLE_MAP).front().scancode, SDL_SCANCODE_TAB);
}

// A press has to match the binding's Shift, while a release matches on the key alone. Otherwise
// letting go of Shift before F1 would leave the action held down.
TEST(Acoes, debug_toggle_needs_shift_on_the_press_only) {
    engine::InputMap mapa;
    Acoes::instalar(mapa);
    engine::Input input(mapa);
    InputEvent f1 = InputEvent::key(SDL_SCANCODE_F1);
    InputEvent shift_f1 = f1;
    shift_f1.shift = true;

    EXPECT_FALSE(input.is_action_event_pressed(f1, Acoes::DEBUG_TOGGLE)) << "F1 alone is not the shortcut";
    EXPECT_TRUE(input.is_action_event_pressed(shift_f1, Acoes::DEBUG_TOGGLE));

    input.begin_frame(1);
    input.parse_input_event(shift_f1);
    EXPECT_TRUE(input.is_action_just_pressed(Acoes::DEBUG_TOGGLE));
    // Shift let go first: releasing F1 still releases the action.
    input.begin_frame(2);
    input.parse_input_event(InputEvent::key(SDL_SCANCODE_F1, false));
    EXPECT_FALSE(input.is_action_pressed(Acoes::DEBUG_TOGGLE));

    // F1 and Shift+F1 are two bindings, so one can be added beside the other.
    EXPECT_TRUE(mapa.action_add_event(Acoes::DEBUG_TOGGLE, f1));
    EXPECT_EQ(mapa.action_get_events(Acoes::DEBUG_TOGGLE).size(), 2u);
    // Erasing compares Shift too, so the plain F1 binding added above is the one that survives.
    mapa.action_erase_event(Acoes::DEBUG_TOGGLE, shift_f1);
    ASSERT_EQ(mapa.action_get_events(Acoes::DEBUG_TOGGLE).size(), 1u);
    EXPECT_FALSE(mapa.action_get_events(Acoes::DEBUG_TOGGLE).front().shift);
}

}  // namespace
