/*
 * Checks Rng for exact output from known seeds, for ranges that hold at the limits of int64, and
 * for even spread and correct shuffling. Every generator gets a fixed seed, so the tests that
 * count or average draws give the same result on each run and their tolerances cannot fail by
 * chance.
 */
#include "engine/os/rng.hpp"

#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Takes the generator by reference, so the draws advance the caller's own sequence and a second
// call continues where the first stopped.
std::vector<uint64_t> draw_u64(Rng& rng, int n) {
    std::vector<uint64_t> valores;
    for (int i = 0; i < n; ++i) {
        valores.push_back(rng.next_u64());
    }
    return valores;
}

// Pinned outputs: a change here breaks every replay and recorded test, on
// every platform, so it must be deliberate.
TEST(RngDeterminism, pinned_sequences) {
    Rng zero(0);
    EXPECT_EQ(draw_u64(zero, 3), (std::vector<uint64_t>{0x99EC5F36CB75F2B4ull, 0xBF6E1F784956452Aull, 0x1A5F849D4933E6E0ull}));
    Rng quarenta_e_dois(42);
    EXPECT_EQ(draw_u64(quarenta_e_dois, 3), (std::vector<uint64_t>{0x15780B2E0C2EC716ull, 0x6104D9866D113A7Eull, 0xAE17533239E499A1ull}));

    // Pins the step from raw numbers to a range as well, so a new way of reducing them fails here
    // even if next_u64 stays the same.
    Rng dado(7);
    std::vector<int64_t> jogadas;
    for (int i = 0; i < 10; ++i) {
        jogadas.push_back(dado.randi_range(1, 6));
    }
    EXPECT_EQ(jogadas, (std::vector<int64_t>{1, 3, 1, 5, 3, 6, 5, 5, 5, 2}));

    // A new generator with the same seed, because dado has already moved past its first draw.
    Rng reais(7);
    EXPECT_DOUBLE_EQ(reais.randf(), 0.7005764821796896);
}

TEST(RngDeterminism, same_seed_same_sequence_and_reseeding_restarts) {
    Rng a(123456789);
    Rng b(123456789);
    const std::vector<uint64_t> primeira = draw_u64(a, 1000);
    EXPECT_EQ(primeira, draw_u64(b, 1000));
    a.seed(123456789);
    EXPECT_EQ(draw_u64(a, 1000), primeira);

    // A seed just one higher must still give a different sequence.
    Rng c(123456790);
    EXPECT_NE(draw_u64(c, 1000), primeira);
}

// The wide cases guard the arithmetic. From -1 to INT64_MAX the span no longer fits a signed
// 64-bit number, and the whole int64 range holds 2^64 values, a count that wraps to zero even in
// unsigned 64 bits.
TEST(RngRange, stays_inside_inclusive_bounds) {
    const struct {
        const char* nome;
        int64_t lo, hi;
        bool every_value_seen;
    } casos[] = {
        {"single value", 5, 5, true},
        {"zero", 0, 0, true},
        {"die", 1, 6, true},
        {"around zero", -3, 3, true},
        {"swapped bounds", 6, 1, true},
        {"bottom of int64", INT64_MIN, INT64_MIN + 2, true},
        {"top of int64", INT64_MAX - 2, INT64_MAX, true},
        {"beyond half the range", -1, INT64_MAX, false},
        {"whole int64", INT64_MIN, INT64_MAX, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Rng rng(99);
        const int64_t menor = std::min(c.lo, c.hi);
        const int64_t maior = std::max(c.lo, c.hi);
        std::set<int64_t> vistos;
        for (int i = 0; i < 3000; ++i) {
            // The bounds go in as the table gives them, swapped or not, while the checks use the
            // sorted pair.
            const int64_t v = rng.randi_range(c.lo, c.hi);
            ASSERT_GE(v, menor);
            ASSERT_LE(v, maior);
            vistos.insert(v);
        }
        if (c.every_value_seen) {
            // Worked out in unsigned numbers, where the difference is right even at the ends of
            // int64: INT64_MIN to INT64_MIN + 2 gives 2 + 1 = 3 values.
            EXPECT_EQ(static_cast<uint64_t>(vistos.size()), static_cast<uint64_t>(maior) - static_cast<uint64_t>(menor) + 1);
        }
    }
}

TEST(RngRange, whole_range_reaches_both_signs) {
    Rng rng(5);
    bool negativo = false;
    bool positivo = false;
    for (int i = 0; i < 64; ++i) {
        const int64_t v = rng.randi_range(INT64_MAX, INT64_MIN);
        negativo = negativo || v < 0;
        positivo = positivo || v > 0;
    }
    EXPECT_TRUE(negativo);
    EXPECT_TRUE(positivo);
}

TEST(RngRange, values_are_evenly_spread) {
    // Fixed seed, so the counts are the same on every run; a reduction that
    // favoured or skipped a value (an off-by-one at either end) shows here.
    Rng rng(2024);
    std::map<int64_t, int> contagem;
    constexpr int DRAWS = 60000;
    for (int i = 0; i < DRAWS; ++i) {
        ++contagem[rng.randi_range(-2, 3)];
    }
    // Needed before the loop, which visits just the values that turned up and would not notice one
    // that was skipped.
    ASSERT_EQ(contagem.size(), 6u);
    for (const auto& [valor, vezes] : contagem) {
        SCOPED_TRACE(valor);
        // Each of the six values is expected 10000 times, give or take 500.
        EXPECT_NEAR(vezes, DRAWS / 6, DRAWS / 6 / 20);
    }
}

TEST(RngReal, randf_and_ranges_and_chance) {
    Rng rng(11);
    double soma = 0.0;
    constexpr int DRAWS = 20000;
    int acertos = 0;
    for (int i = 0; i < DRAWS; ++i) {
        const double r = rng.randf();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        soma += r;
        const double faixa = rng.randf_range(-2.5, 4.0);
        ASSERT_GE(faixa, -2.5);
        ASSERT_LT(faixa, 4.0);
        EXPECT_FALSE(rng.chance(0.0));
        EXPECT_TRUE(rng.chance(1.0));
        // About a quarter of 20000 draws should succeed, and the check below accepts 5000 give or
        // take 500.
        acertos += rng.chance(0.25) ? 1 : 0;
    }
    EXPECT_NEAR(soma / DRAWS, 0.5, 0.01);
    EXPECT_NEAR(acertos, DRAWS / 4, DRAWS / 40);
    // With equal bounds there is nothing between them, and the bound itself is returned.
    EXPECT_DOUBLE_EQ(rng.randf_range(3.0, 3.0), 3.0);
}

TEST(RngShuffle, permutes_deterministically) {
    std::vector<int> base(50);
    for (int i = 0; i < 50; ++i) {
        base[static_cast<std::size_t>(i)] = i;
    }
    std::vector<int> a = base;
    std::vector<int> b = base;
    Rng ra(3);
    Rng rb(3);
    ra.shuffle(a);
    rb.shuffle(b);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, base);
    // Sorting back to the starting list proves that no item was lost or doubled.
    std::sort(a.begin(), a.end());
    EXPECT_EQ(a, base);

    std::vector<int> vazio;
    std::vector<int> um{7};
    // Lists with nothing to swap must come through unchanged.
    ra.shuffle(vazio);
    ra.shuffle(um);
    EXPECT_TRUE(vazio.empty());
    EXPECT_EQ(um, std::vector<int>{7});
}

}  // namespace
}  // namespace engine
