/*
 * Pushes hand-made SDL events into SDL's own queue and checks what a poll makes of them: a key
 * press has to reach both the action state in Input and the router's UNHANDLED stage, and a quit
 * request has to mark the scene tree as quitting.
 */
#include "engine/render/client_loop.hpp"

#include <gtest/gtest.h>

#include "tests/engine/render/janela_de_teste.hpp"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/scene_tree.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_router.hpp"
#include "engine/os/game_fs.hpp"
#include "engine/render/window.hpp"

namespace engine {
namespace {

TEST(ClientLoop, feeds_window_events_to_input_and_quits_on_close) {
    GameFs fs;
    std::string erro;
    auto janela = testing::janela_de_teste({64, 64}, fs, &erro);
    ASSERT_TRUE(janela) << erro;
    InputMap mapa;
    mapa.add_action("ui_accept");
    mapa.action_add_event("ui_accept", InputEvent::key(SDL_SCANCODE_RETURN));
    Input input(mapa);
    InputRouter router;
    int vistos = 0;
    router.connect(InputRouter::Stage::UNHANDLED, [&](const InputEvent&) { ++vistos; });
    ClientLoop loop(*janela, input, router);
    SceneTree tree;

    // Zeroed first, so the fields not set here, the repeat count among them, hold no garbage.
    // SDL_PushEvent returns 1 only when the event was queued.
    SDL_Event tecla{};
    tecla.type = SDL_KEYDOWN;
    tecla.key.keysym.scancode = SDL_SCANCODE_RETURN;
    ASSERT_EQ(SDL_PushEvent(&tecla), 1);
    loop.poll_events(tree);
    EXPECT_TRUE(input.is_action_just_pressed("ui_accept"));
    EXPECT_EQ(vistos, 1);
    EXPECT_FALSE(tree.is_quitting());

    SDL_Event fechar{};
    fechar.type = SDL_QUIT;
    SDL_PushEvent(&fechar);
    loop.poll_events(tree);
    EXPECT_TRUE(tree.is_quitting());
    loop.draw(tree);  // an empty tree draws and presents without trouble
}

}  // namespace
}  // namespace engine
