/*
 * Runs run_main_loop on a SceneTree whose clock is moved by hand in the per-frame callback, which
 * makes each frame's delta exact. Medidor records the deltas and ends the run through quit, whose
 * code the loop returns.
 */
#include "engine/os/main_loop.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/os/fake_os.hpp"

namespace engine {
namespace {

// Records each frame's delta and quits the tree after a number of frames.
class Medidor final : public Node {
public:
    explicit Medidor(int quadros) : _quadros(quadros) {}
    std::vector<double> deltas;

private:
    void _process(double delta) override {
        deltas.push_back(delta);
        if (static_cast<int>(deltas.size()) == _quadros) {
            get_tree()->quit(4);
        }
    }
    int _quadros;
};

TEST(MainLoop, measures_frames_on_the_trees_clock_and_caps_a_stall) {
    FakeOs os;
    SceneTree tree;
    tree.set_os(os);
    // The tree owns the node, and the plain pointer stays usable after the loop because the tree
    // is still alive.
    Medidor* m = tree.get_root()->add_child(std::make_unique<Medidor>(4));
    const int64_t passos_ms[] = {16, 33, 2000, 10};
    int i = 0;
    // The callback's step shows up in the delta of the same frame: the first advance of 16 ms
    // gives 0.016.
    const int codigo = run_main_loop(tree, 0, [&] { os.manual_clock.advance_ms(passos_ms[i++ % 4]); });
    EXPECT_EQ(codigo, 4);
    ASSERT_EQ(m->deltas.size(), 4u);
    EXPECT_DOUBLE_EQ(m->deltas[0], 0.016);
    EXPECT_DOUBLE_EQ(m->deltas[1], 0.033);
    EXPECT_DOUBLE_EQ(m->deltas[2], 0.25);  // a two-second stall counts as a quarter
    EXPECT_DOUBLE_EQ(m->deltas[3], 0.010);
}

}  // namespace
}  // namespace engine
