/*
 * Checks the easing curves by themselves, then steps a SceneTree by known amounts and compares the
 * tweened values after each frame. Tweens are made either from a node, which binds them to its
 * life and pausing, or from the tree, where the target given to a property step still ends them
 * when freed. Most deltas are binary fractions such as 0.25 and 0.5, so the expected values come
 * out exact.
 */
#include "engine/core/tween.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/scene_tree.hpp"

namespace engine {
namespace {

TEST(Tween, easing_ends_and_midpoints) {
    const TransitionType todas[] = {TransitionType::LINEAR, TransitionType::SINE,  TransitionType::QUAD,
                                    TransitionType::CUBIC,  TransitionType::QUART, TransitionType::QUINT,
                                    TransitionType::EXPO,   TransitionType::CIRC,  TransitionType::BACK,
                                    TransitionType::ELASTIC, TransitionType::BOUNCE};
    const EaseType eases[] = {EaseType::IN, EaseType::OUT, EaseType::IN_OUT, EaseType::OUT_IN};
    for (TransitionType t : todas) {
        for (EaseType e : eases) {
            // Puts both enum values in one number for the failure message: transition 2 with ease
            // 1 reads 21.
            SCOPED_TRACE(static_cast<int>(t) * 10 + static_cast<int>(e));
            EXPECT_NEAR(ease_value(t, e, 0.0), 0.0, 1e-3);
            EXPECT_NEAR(ease_value(t, e, 1.0), 1.0, 1e-3);
        }
        // The rising half and the falling half meet in the middle, whatever the curve.
        EXPECT_NEAR(ease_value(t, EaseType::IN_OUT, 0.5), 0.5, 1e-3);
    }
    // IN squares the time, 0.5 * 0.5 = 0.25; OUT is its mirror image, 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(ease_value(TransitionType::QUAD, EaseType::IN, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(ease_value(TransitionType::QUAD, EaseType::OUT, 0.5), 0.75);
    EXPECT_DOUBLE_EQ(ease_value(TransitionType::LINEAR, EaseType::IN, 2.0), 1.0);  // clamped
}

// A node with a numeric property and a colour, both tweened through setters.
class Alvo final : public Node {
public:
    double alpha = 1.0;
    Color cor;
};

TEST(Tween, sequence_of_property_interval_and_callback) {
    SceneTree tree;
    Alvo* a = tree.get_root()->add_child(std::make_unique<Alvo>());
    std::vector<std::string> log;
    auto t = a->create_tween();
    // The getter supplies the start, 1.0; the last two arguments are the end value and the
    // duration in seconds.
    t->tween_property<double>(a, [a] { return a->alpha; }, [a](double v) { a->alpha = v; }, 0.0, 1.0);
    t->tween_interval(0.5);
    t->tween_callback([&] { log.push_back("fim"); });
    t->finished.connect([&] { log.push_back("finished"); });
    // Four frames bring alpha to 0, and the next two use up the 0.5 s interval. The callback and
    // finished both come by the end of the sixth frame, in that order.
    const double esperado[] = {0.75, 0.5, 0.25, 0.0, 0.0, 0.0};
    for (double e : esperado) {
        tree.step(0.25);
        EXPECT_DOUBLE_EQ(a->alpha, e);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"fim", "finished"}));
    EXPECT_FALSE(t->is_valid());
}

TEST(Tween, parallel_delay_relative_and_colours) {
    SceneTree tree;
    Alvo* a = tree.get_root()->add_child(std::make_unique<Alvo>());
    a->alpha = 10.0;
    auto t = tree.create_tween();
    // Set before the steps are added, so that both start together instead of one after the other.
    t->set_parallel();
    // Relative makes 5.0 an offset: the value goes from 10 to 15 and is at 12.5 halfway.
    t->tween_property<double>(a, [a] { return a->alpha; }, [a](double v) { a->alpha = v; }, 5.0, 1.0)
        .as_relative();
    t->tween_property<Color>(a, [a] { return a->cor; }, [a](Color c) { a->cor = c; }, Color{0, 0, 0, 0}, 1.0)
        .set_delay(0.5);
    tree.step(0.5);
    EXPECT_DOUBLE_EQ(a->alpha, 12.5);
    EXPECT_EQ(a->cor, (Color{1, 1, 1, 1}));  // still in its delay
    tree.step(0.5);
    EXPECT_DOUBLE_EQ(a->alpha, 15.0);
    // Of the 1.0 s elapsed, 0.5 s was delay, so the colour is halfway from 1 to 0. It ends at 1.5
    // s, and the tween with it.
    EXPECT_FLOAT_EQ(a->cor.r, 0.5f);
    tree.step(0.5);
    EXPECT_FLOAT_EQ(a->cor.a, 0.0f);
    EXPECT_FALSE(t->is_valid());
}

TEST(Tween, start_value_is_read_when_its_step_begins) {
    SceneTree tree;
    Alvo* a = tree.get_root()->add_child(std::make_unique<Alvo>());
    a->alpha = 0.0;
    auto t = tree.create_tween();
    t->tween_interval(0.5);
    t->tween_property<double>(a, [a] { return a->alpha; }, [a](double v) { a->alpha = v; }, 2.0, 1.0);
    tree.step(0.25);
    a->alpha = 1.0;  // changed before the second step starts
    tree.step(0.25);
    tree.step(0.5);
    // Halfway from 1.0 to 2.0. A start read when the tween was built, 0.0, would give 1.0 here.
    EXPECT_DOUBLE_EQ(a->alpha, 1.5);
}

TEST(Tween, dies_with_its_node_or_target_and_when_killed) {
    SceneTree tree;
    Alvo* a = tree.get_root()->add_child(std::make_unique<Alvo>());
    Alvo* b = tree.get_root()->add_child(std::make_unique<Alvo>());
    int chamadas = 0;
    auto ligado = a->create_tween();
    // Ten seconds is far longer than the test, so a tween found invalid below did not simply reach
    // its end.
    ligado->tween_method<double>([&](double) { ++chamadas; }, 0.0, 1.0, 10.0);
    auto alvo = tree.create_tween();
    alvo->tween_property<double>(b, nullptr, [b](double v) { b->alpha = v; }, 0.0, 10.0);
    auto morto = tree.create_tween();
    // Adds 100 so that a single call after kill() would stand out in the count.
    morto->tween_method<double>([&](double) { chamadas += 100; }, 0.0, 1.0, 10.0);
    morto->kill();
    tree.step(0.1);
    EXPECT_EQ(chamadas, 1);
    a->queue_free();
    b->queue_free();
    tree.step(0.1);  // freed at the end of this frame
    tree.step(0.1);
    // One call in each of the first two frames; in the second, a was still alive when the tween
    // ran.
    EXPECT_EQ(chamadas, 2);
    EXPECT_FALSE(ligado->is_valid());
    EXPECT_FALSE(alvo->is_valid());
}

TEST(Tween, loops_and_a_bound_tween_pauses_with_its_node) {
    SceneTree tree;
    Alvo* a = tree.get_root()->add_child(std::make_unique<Alvo>());
    int voltas = 0;
    auto t = a->create_tween();
    t->set_loops(3);
    t->tween_interval(0.1);
    t->loop_finished.connect([&](int) { ++voltas; });
    a->set_process_mode(Node::ProcessMode::DISABLED);
    // One second would cover all three loops of 0.1 s, so a count of 0 shows that the tween stood
    // still with its disabled node.
    tree.step(1.0);
    EXPECT_EQ(voltas, 0);
    a->set_process_mode(Node::ProcessMode::INHERIT);
    for (int i = 0; i < 10; ++i) {
        tree.step(0.15);
    }
    // The 1.5 s would allow far more than three loops. The signal comes for the last loop too.
    EXPECT_EQ(voltas, 3);
    EXPECT_FALSE(t->is_valid());

    // An endless loop that takes no time stops instead of hanging the frame.
    std::vector<std::string> avisos;
    Log::set_sink([&](LogLevel, std::string_view m) { avisos.emplace_back(m); });
    auto vazio = tree.create_tween();
    // Zero loops means without end. With just a callback inside, a loop uses up no time, so the
    // frame could never run out of it.
    vazio->set_loops(0);
    vazio->tween_callback([] {});
    tree.step(0.1);
    Log::set_sink({});
    EXPECT_FALSE(vazio->is_valid());
    EXPECT_EQ(avisos, (std::vector<std::string>{"Tween: endless loop with no duration stopped"}));
}

}  // namespace
}  // namespace engine
