/*
 * Drives the queue that rations searches among nodes: twenty nodes under one tree ask for a turn,
 * and the tests check who is served, who still waits and how a place is lost. A physics step of
 * the tree renews the share, so the rounds ask through pedir with a call to passo between them.
 * Within a test every call reaches the queue through the same tree, so what one call spends shows
 * in the next.
 */
#include "src/entities/monster/fila_de_buscas.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_tree.hpp"

namespace {

using engine::Node;

struct Fila : ::testing::Test {
    Fila() {
        for (int i = 0; i < 20; ++i) {
            nos.push_back(tree.get_root()->add_child(std::make_unique<Node>("N" + std::to_string(i))));
        }
    }
    void passo() { tree.step(engine::SceneTree::physics_delta()); }
    // Those of `quem`, asked in this order, that get their turn.
    std::vector<int> pedir(const std::vector<int>& quem) {
        std::vector<int> servidos;
        for (int i : quem) {
            if (FilaDeBuscas::of(tree).vez(*nos[static_cast<std::size_t>(i)])) {
                servidos.push_back(i);
            }
        }
        return servidos;
    }
    // The range is half open in both directions: de_ate(0, 3) gives 0, 1, 2, and de_ate(19, 7, -1)
    // runs from 19 down to 8.
    static std::vector<int> de_ate(int a, int b, int passo = 1) {
        std::vector<int> v;
        for (int i = a; passo > 0 ? i < b : i > b; i += passo) {
            v.push_back(i);
        }
        return v;
    }

    engine::SceneTree tree;
    std::vector<Node*> nos;
};

TEST_F(Fila, a_step_grants_its_share_and_the_rest_wait_in_the_order_they_asked) {
    ASSERT_EQ(FilaDeBuscas::POR_PASSO, 8);
    EXPECT_EQ(pedir(de_ate(0, 20)), de_ate(0, 8));
    EXPECT_EQ(pedir(de_ate(8, 20)), std::vector<int>{}) << "the share of a step is spent";
    EXPECT_EQ(FilaDeBuscas::of(tree).esperando(), 12);
    passo();
    // Asking in the reverse order changes nothing: the first in line go first.
    EXPECT_EQ(pedir(de_ate(19, 7, -1)), (std::vector<int>{15, 14, 13, 12, 11, 10, 9, 8}));
    passo();
    EXPECT_EQ(pedir(de_ate(16, 20)), de_ate(16, 20));
    EXPECT_EQ(FilaDeBuscas::of(tree).esperando(), 0);
}

TEST_F(Fila, a_place_is_lost_by_leaving_by_being_freed_or_by_not_asking) {
    EXPECT_EQ(pedir(de_ate(0, 8)).size(), 8u);
    EXPECT_EQ(pedir(de_ate(8, 20)), std::vector<int>{});
    passo();
    FilaDeBuscas::of(tree).sair(*nos[8]);
    std::unique_ptr<Node> solto = tree.get_root()->remove_child(nos[9]);
    solto.reset();
    // The node is gone and pedir dereferences what it is given, so index 9 must not be asked for
    // after this.
    nos[9] = nullptr;
    // 10 and 11 ask no more; one step later they no longer hold anyone back.
    EXPECT_EQ(pedir(de_ate(12, 20)), (std::vector<int>{12, 13, 14, 15, 16, 17}));
    passo();
    EXPECT_EQ(pedir({18, 19}), (std::vector<int>{18, 19}));
    EXPECT_EQ(FilaDeBuscas::of(tree).esperando(), 0);
    EXPECT_EQ(pedir({10}), std::vector<int>{10}) << "one that comes back joins the line anew";
}

}  // namespace
