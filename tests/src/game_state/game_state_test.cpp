/*
 * Follows one GameState through registering a body, starting play, losing the body and being
 * reset, with an EventBus in the same tree to hear the announcement.
 */
#include "src/game_state/game_state.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/scene_tree.hpp"
#include "src/event_bus/event_bus.hpp"

namespace {

TEST(GameState, registering_the_local_player_tells_the_hub_and_reset_forgets_it) {
    engine::SceneTree tree;
    auto* bus = tree.add_singleton(std::make_unique<EventBus>());
    auto* estado = tree.add_singleton(std::make_unique<GameState>());
    std::vector<engine::Node*> ouvidos;
    bus->player_spawned.connect([&](engine::Node* p) { ouvidos.push_back(p); });

    engine::Node* jogador = tree.get_root()->add_child(std::make_unique<engine::Node>("Jogador"));
    EXPECT_EQ(GameState::de(*jogador), estado);
    EXPECT_EQ(EventBus::de(*jogador), bus);
    estado->register_local_player(jogador);
    estado->mode = GameState::Mode::PLAYING;
    estado->editing_hud = true;
    EXPECT_EQ(ouvidos, (std::vector<engine::Node*>{jogador}));
    EXPECT_EQ(estado->local_player(), jogador);
    EXPECT_TRUE(estado->is_playing());

    // queue_free only marks the node and the step deletes it, so local_player is asked after the
    // step.
    jogador->queue_free();
    tree.step(0.0);
    EXPECT_EQ(estado->local_player(), nullptr);  // a freed body is not the local player

    estado->reset();
    EXPECT_FALSE(estado->is_playing());
    EXPECT_FALSE(estado->editing_hud);
    EXPECT_EQ(estado->selected_class, nullptr);
    // A node outside the tree has no singletons to reach; de answers null there, so callers have
    // to allow for it.
    engine::Node solto;
    EXPECT_EQ(GameState::de(solto), nullptr);
}

}  // namespace
