/*
 * Checks that ScriptedRng returns queued values in order, fitted to what the caller asked for, and
 * goes on with its seeded sequence once the queue is empty. The helpers taken from Rng draw on the
 * same queues, so a test can decide the outcome of chance, randf_range and shuffle.
 */
#include "engine/os/scripted_rng.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RngScripted, scripted_ints_come_in_order_clamped_to_the_range) {
    ScriptedRng rng;
    const struct {
        const char* nome;
        int64_t script, lo, hi, esperado;
    } casos[] = {
        {"inside", 4, 1, 6, 4},
        {"below the range", -10, 1, 6, 1},
        {"above the range", 99, 1, 6, 6},
        {"swapped bounds", 3, 6, 1, 3},
        {"swapped and above", 9, 6, 1, 6},
        {"extreme", INT64_MIN, INT64_MIN, INT64_MAX, INT64_MIN},
    };
    // Everything is queued before anything is read, so a wrong order fails as well as a wrong
    // clamp.
    for (const auto& c : casos) {
        rng.push_int(c.script);
    }
    EXPECT_EQ(rng.pending_ints(), std::size(casos));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rng.randi_range(c.lo, c.hi), c.esperado);
    }
    EXPECT_EQ(rng.pending_ints(), 0u);
}

// randf stays below one, so a scripted 1.0 becomes the largest double under it. NaN has no place
// in the range and becomes zero.
TEST(RngScripted, scripted_reals_are_kept_inside_zero_to_one) {
    ScriptedRng rng;
    const struct {
        const char* nome;
        double script;
        double esperado;
    } casos[] = {
        {"inside", 0.25, 0.25},
        {"zero", 0.0, 0.0},
        {"negative", -1.0, 0.0},
        {"nan", std::numeric_limits<double>::quiet_NaN(), 0.0},
        {"one", 1.0, std::nextafter(1.0, 0.0)},
    };
    for (const auto& c : casos) {
        rng.push_real(c.script);
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(rng.randf(), c.esperado);
    }
}

TEST(RngScripted, drives_the_helpers_built_on_it) {
    ScriptedRng rng;
    // chance succeeds when the real drawn is below the probability: 0.10 passes against 0.2 and
    // 0.90 does not.
    rng.push_real(0.10);
    rng.push_real(0.90);
    EXPECT_TRUE(rng.chance(0.2));
    EXPECT_FALSE(rng.chance(0.2));
    rng.push_real(0.5);
    EXPECT_DOUBLE_EQ(rng.randf_range(10.0, 20.0), 15.0);

    // Fisher-Yates over 3 items asks randi_range(0, 2) then randi_range(0, 1).
    std::vector<char> itens{'a', 'b', 'c'};
    // The first zero swaps positions 2 and 0, giving c, b, a. The second swaps positions 1 and 0,
    // giving b, c, a.
    rng.push_int(0);
    rng.push_int(0);
    rng.shuffle(itens);
    EXPECT_EQ(itens, (std::vector<char>{'b', 'c', 'a'}));
}

TEST(RngScripted, falls_back_to_the_seeded_sequence_when_dry) {
    ScriptedRng scripted(77);
    Rng plain(77);
    // A scripted value must not use up a seeded draw, or the two generators would be out of step
    // in the loop below.
    scripted.push_int(3);
    EXPECT_EQ(scripted.randi_range(0, 10), 3);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(scripted.randi_range(0, 1000), plain.randi_range(0, 1000));
        EXPECT_EQ(scripted.randf(), plain.randf());
    }
    scripted.push_int(1);
    scripted.push_real(0.5);
    // Drops both queues without drawing, so the next value still matches plain.
    scripted.clear_script();
    EXPECT_EQ(scripted.pending_ints() + scripted.pending_reals(), 0u);
    EXPECT_EQ(scripted.randi_range(0, 1000), plain.randi_range(0, 1000));
}

}  // namespace
}  // namespace engine
