/*
 * Follows input from SDL to the game. events_from_sdl turns one SDL_Event into zero or more
 * InputEvents, Input keeps the state of keys and actions from the events it is fed and the
 * bindings of an InputMap, and InputRouter passes an event through staged handlers until one marks
 * it as handled. The SDL events are filled in by hand, so no window or device takes part. What
 * counts as just pressed or just released depends on the frame last given to begin_frame().
 */
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/input/input_router.hpp"
#include "engine/input/sdl_input.hpp"

namespace engine {
namespace {

// The position is fixed at (10, 20), which the button test looks for at its end.
SDL_Event botao(Uint32 tipo, Uint8 b) {
    SDL_Event ev{};
    ev.type = tipo;
    ev.button.button = b;
    ev.button.x = 10;
    ev.button.y = 20;
    return ev;
}

// In SDL a positive y is a turn away from the user and a positive x one to the right. The
// direction says that the values are not flipped.
SDL_Event roda(Sint32 x, Sint32 y) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEWHEEL;
    ev.wheel.x = x;
    ev.wheel.y = y;
    ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return ev;
}

TEST(SdlInput, maps_sdl_mouse_buttons_and_wheel_to_the_game_numbering) {
    struct Caso {
        const char* nome;
        SDL_Event ev;
        // The events expected, in order, each with its button and whether it is a press.
        std::vector<std::pair<MouseButton, bool>> esperado;
    };
    // SDL numbers the middle button 2 and the right one 3, and these rows keep the two from being
    // swapped. A wheel has no held state, so one SDL event becomes a press and a release, a single
    // pair even for two steps. An unknown button gives no event.
    const Caso casos[] = {
        {"left", botao(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), {{MouseButton::LEFT, true}}},
        {"sdl middle is 2", botao(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), {{MouseButton::MIDDLE, true}}},
        {"sdl right is 3", botao(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), {{MouseButton::RIGHT, false}}},
        {"side button 1", botao(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1), {{MouseButton::XBUTTON1, true}}},
        {"side button 2", botao(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2), {{MouseButton::XBUTTON2, true}}},
        {"unknown button", botao(SDL_MOUSEBUTTONDOWN, 17), {}},
        {"wheel up presses and releases", roda(0, 1), {{MouseButton::WHEEL_UP, true}, {MouseButton::WHEEL_UP, false}}},
        {"wheel down", roda(0, -2), {{MouseButton::WHEEL_DOWN, true}, {MouseButton::WHEEL_DOWN, false}}},
        {"wheel left", roda(-1, 0), {{MouseButton::WHEEL_LEFT, true}, {MouseButton::WHEEL_LEFT, false}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto eventos = events_from_sdl(c.ev, {100, 100});
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(eventos.size(), c.esperado.size());
        for (std::size_t i = 0; i < eventos.size(); ++i) {
            EXPECT_EQ(eventos[i].type, InputEvent::Type::MOUSE_BUTTON);
            EXPECT_EQ(eventos[i].button, c.esperado[i].first);
            EXPECT_EQ(eventos[i].pressed, c.esperado[i].second);
        }
    }
    // The window size is empty here and the position still comes through, so mouse coordinates are
    // pixels and are not scaled.
    EXPECT_EQ(events_from_sdl(botao(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), {})[0].position, (Vector2{10, 20}));
}

TEST(SdlInput, keys_are_physical_with_echo_text_focus_and_names) {
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = SDL_SCANCODE_W;
    ev.key.keysym.sym = SDLK_z;  // another layout prints another letter there
    // SDL marks the repeats of a held key this way, and they become the echo flag.
    ev.key.repeat = 1;
    auto e = events_from_sdl(ev, {});
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].scancode, SDL_SCANCODE_W);
    EXPECT_TRUE(e[0].echo);

    SDL_Event texto{};
    texto.type = SDL_TEXTINPUT;
    // The letter takes two bytes in UTF-8 and must arrive as one text.
    std::snprintf(texto.text.text, sizeof texto.text.text, "%s", "ã");
    EXPECT_EQ(events_from_sdl(texto, {})[0].text, "ã");

    SDL_Event foco{};
    foco.type = SDL_WINDOWEVENT;
    foco.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_EQ(events_from_sdl(foco, {})[0].type, InputEvent::Type::FOCUS);

    SDL_Event dedo{};
    dedo.type = SDL_FINGERDOWN;
    dedo.tfinger.fingerId = 2;
    // SDL gives finger positions as fractions of the window. In a window of 200 by 100, 0.5 and
    // 0.25 become 100 and 25.
    dedo.tfinger.x = 0.5f;
    dedo.tfinger.y = 0.25f;
    const auto toque = events_from_sdl(dedo, {200, 100});
    EXPECT_EQ(toque[0].type, InputEvent::Type::SCREEN_TOUCH);
    EXPECT_EQ(toque[0].position, (Vector2{100, 25}));

    // Bindings can be stored by name just if name and code lead back to each other.
    for (const char* nome : {"W", "Space", "Left Shift", "F1", "Escape"}) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(scancode_name(scancode_from_name(nome)), nome);
    }
    // An unknown name gives 0, SDL's code for no known key, and a code out of range gives an empty
    // name instead of failing.
    EXPECT_EQ(scancode_from_name("no such key"), 0);
    EXPECT_EQ(scancode_name(-5), "");
}

// Gives each test a fresh map with two actions: "move_up" on two keys and a stick, "zoom_in" on
// the wheel.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mapa.add_action("move_up");
        mapa.action_add_event("move_up", InputEvent::key(SDL_SCANCODE_W));
        mapa.action_add_event("move_up", InputEvent::key(SDL_SCANCODE_UP));
        // The sign is part of the binding: -1.0 is the stick pushed up, since SDL's vertical axis
        // grows downward.
        mapa.action_add_event("move_up", InputEvent::joypad_motion(SDL_CONTROLLER_AXIS_LEFTY, -1.0));
        mapa.add_action("zoom_in");
        mapa.action_add_event("zoom_in", InputEvent::mouse_button(MouseButton::WHEEL_UP));
    }

    InputMap mapa;
    // Built on mapa, which must therefore be declared before it. Bindings added to the map later,
    // as in SetUp(), still take effect.
    Input input{mapa};
};

TEST_F(InputFixture, actions_follow_every_bound_key_and_the_frame) {
    input.begin_frame(1);
    input.parse_input_event(InputEvent::key(SDL_SCANCODE_W, true));
    EXPECT_TRUE(input.is_action_pressed("move_up"));
    EXPECT_TRUE(input.is_action_just_pressed("move_up"));
    input.parse_input_event(InputEvent::key(SDL_SCANCODE_UP, true));
    // A new frame ends the just pressed state, although both keys are still down.
    input.begin_frame(2);
    EXPECT_FALSE(input.is_action_just_pressed("move_up"));
    input.parse_input_event(InputEvent::key(SDL_SCANCODE_W, false));
    EXPECT_TRUE(input.is_action_pressed("move_up")) << "the other key still holds it";
    input.parse_input_event(InputEvent::key(SDL_SCANCODE_UP, true, true));  // echo changes nothing
    input.parse_input_event(InputEvent::key(SDL_SCANCODE_UP, false));
    EXPECT_FALSE(input.is_action_pressed("move_up"));
    // Still frame 2, the one in which the last key came up.
    EXPECT_TRUE(input.is_action_just_released("move_up"));

    // A wheel step presses and releases at once and still reads as just pressed.
    input.begin_frame(3);
    input.parse_input_event(InputEvent::mouse_button(MouseButton::WHEEL_UP, true));
    input.parse_input_event(InputEvent::mouse_button(MouseButton::WHEEL_UP, false));
    EXPECT_TRUE(input.is_action_just_pressed("zoom_in"));
    EXPECT_FALSE(input.is_action_pressed("zoom_in"));

    // This asks about the event alone: W was released above and the answer is still true. An echo
    // counts just when the last argument allows it.
    EXPECT_TRUE(input.is_action_event_pressed(InputEvent::key(SDL_SCANCODE_W), "move_up"));
    EXPECT_FALSE(input.is_action_event_pressed(InputEvent::key(SDL_SCANCODE_W, true, true), "move_up"));
    EXPECT_TRUE(input.is_action_event_pressed(InputEvent::key(SDL_SCANCODE_W, true, true), "move_up", true));
    EXPECT_FALSE(input.is_action_event_pressed(InputEvent::key(SDL_SCANCODE_S), "move_up"));
}

TEST_F(InputFixture, axes_press_past_the_dead_zone_in_their_direction) {
    struct Caso {
        double valor;
        bool preso;
    };
    // The rows share one Input, so each must also undo the one before. -0.9 and -0.6 press, -0.3
    // is inside the dead zone, and 0.9 is far enough but in the other direction.
    for (const Caso c : {Caso{-0.9, true}, Caso{-0.3, false}, Caso{0.9, false}, Caso{-0.6, true}, Caso{0.0, false}}) {
        SCOPED_TRACE(c.valor);
        input.parse_input_event(InputEvent::joypad_motion(SDL_CONTROLLER_AXIS_LEFTY, c.valor));
        EXPECT_EQ(input.is_action_pressed("move_up"), c.preso);
    }
}

TEST_F(InputFixture, rebinding_at_run_time_and_focus_loss) {
    // Removes the events but keeps the action, so new ones can be added to it right away.
    mapa.action_erase_events("move_up");
    mapa.action_add_event("move_up", InputEvent::key(SDL_SCANCODE_I));
    mapa.action_add_event("move_up", InputEvent::key(SDL_SCANCODE_I));  // not doubled
    EXPECT_EQ(mapa.action_get_events("move_up").size(), 1u);
    // Adding an event does not create a missing action.
    EXPECT_FALSE(mapa.action_add_event("no_such_action", InputEvent::key(SDL_SCANCODE_I)));

    input.parse_input_event(InputEvent::key(SDL_SCANCODE_W, true));
    // W reaches the input but is no longer bound to anything.
    EXPECT_FALSE(input.is_action_pressed("move_up"));
    input.parse_input_event(InputEvent::key(SDL_SCANCODE_I, true));
    EXPECT_TRUE(input.is_action_pressed("move_up"));
    EXPECT_TRUE(input.is_key_pressed(SDL_SCANCODE_I));

    // A FOCUS event that is not pressed means the focus was lost. A key let go while another
    // window has the focus sends no release here, so held keys and actions are dropped at this
    // point.
    InputEvent foco;
    foco.type = InputEvent::Type::FOCUS;
    foco.pressed = false;
    input.parse_input_event(foco);
    EXPECT_FALSE(input.has_focus());
    EXPECT_FALSE(input.is_action_pressed("move_up")) << "nothing sticks once the window loses focus";
    EXPECT_FALSE(input.is_key_pressed(SDL_SCANCODE_I));

    // Code can hold an action with no device behind it, at a chosen strength, until
    // action_release().
    input.action_press("zoom_in", 0.5);
    EXPECT_DOUBLE_EQ(input.get_action_strength("zoom_in"), 0.5);
    input.action_release("zoom_in");
    EXPECT_FALSE(input.is_action_pressed("zoom_in"));
}

TEST(InputRouter, stages_run_in_order_until_handled_and_drop_freed_owners) {
    InputRouter router;
    std::vector<std::string> visto;
    // Owns one of the handlers below, and is held by pointer so that it can be freed halfway
    // through.
    auto dono = std::make_unique<Node>("Dono");
    // Connected first yet run last: the stage decides the order, not the order of the calls.
    router.connect(InputRouter::Stage::UNHANDLED, [&](const InputEvent&) { visto.push_back("world"); });
    router.connect(InputRouter::Stage::GUI, [&](const InputEvent& e) {
        visto.push_back("gui");
        if (e.scancode == SDL_SCANCODE_RETURN) {
            router.set_input_as_handled();
        }
    });
    // Within a stage the priority decides, so -1 puts this handler after the owned one, which is
    // connected later with the default.
    router.connect(InputRouter::Stage::INPUT, [&](const InputEvent&) { visto.push_back("input low"); }, nullptr, -1);
    router.connect(InputRouter::Stage::INPUT, [&](const InputEvent&) { visto.push_back("input owned"); }, dono.get());

    // No handler marks this key as handled, so it goes through the three stages and dispatch()
    // answers false.
    EXPECT_FALSE(router.dispatch(InputEvent::key(SDL_SCANCODE_A)));
    EXPECT_EQ(visto, (std::vector<std::string>{"input owned", "input low", "gui", "world"}));

    visto.clear();
    // The handler is not disconnected by hand; the router must notice that its owner is gone and
    // not call it.
    dono.reset();
    EXPECT_TRUE(router.dispatch(InputEvent::key(SDL_SCANCODE_RETURN)));
    // The gui handler marked the event, so the later stage never saw it.
    EXPECT_EQ(visto, (std::vector<std::string>{"input low", "gui"}));
    // The mark belongs to one dispatch and is cleared afterwards, so it cannot swallow the next
    // event.
    EXPECT_FALSE(router.is_input_handled());
}

}  // namespace
}  // namespace engine
