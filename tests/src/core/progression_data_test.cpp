/*
 * Checks the experience needed for the next level and the share of it lost on death, including
 * levels far outside normal play.
 */
#include "src/core/progression_data.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(ProgressionData, the_default_curve) {
    struct Caso {
        int64_t nivel;
        int64_t experiencia;
    };
    // Levels below 1 count as level 1, so 0 and -7 both need 225.
    const Caso CASOS[] = {
        {1, 225},        {0, 225},          {-7, 225},           {2, 524},          {10, 3734},
        {54, 29222},     {55, 30779},       {100, 167120},       {330, 6716719},    {1000, 453736986},
    };
    const ProgressionData progressao;
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nivel);
        EXPECT_EQ(progressao.experience_to_next(c.nivel), c.experiencia);
    }
    // Continuous at every ceiling: the next level up is never cheaper.
    for (int64_t nivel = 1; nivel < 400; ++nivel) {
        // The check is strict: two neighbouring levels with an equal cost would fail too.
        ASSERT_LT(progressao.experience_to_next(nivel), progressao.experience_to_next(nivel + 1)) << nivel;
    }
}

TEST(ProgressionData, far_levels_fit_and_saturate) {
    const ProgressionData progressao;
    const int64_t no_teto = progressao.experience_to_next(100000);
    EXPECT_GT(no_teto, 10'000'000'000'000'000);
    EXPECT_LT(no_teto, 30'000'000'000'000'000);
    constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();
    // Past the int64_t range the result stays at the maximum instead of wrapping round, even for
    // the largest possible level.
    EXPECT_EQ(progressao.experience_to_next(1'000'000), MAXIMO);
    EXPECT_EQ(progressao.experience_to_next(MAXIMO), MAXIMO);
}

TEST(ProgressionData, without_bands_every_level_needs_the_base) {
    ProgressionData progressao;
    progressao.faixas.clear();
    EXPECT_EQ(progressao.experience_to_next(1), 225);
    EXPECT_EQ(progressao.experience_to_next(500), 225);
    // The result never falls below 1, even with a base of zero.
    progressao.base_experience = 0;
    EXPECT_EQ(progressao.experience_to_next(3), 1);
}

TEST(ProgressionData, death_loss) {
    struct Caso {
        int64_t nivel;
        double penalidade;
        int64_t perda;
    };
    // The loss is cut down to a whole number, not rounded: 5% of 3734 is 186.7 and gives 186.
    const Caso CASOS[] = {{10, 0.05, 186}, {1, 0.05, 11}, {2, 0.05, 26}, {10, 0.0, 0}, {10, 1.0, 3734}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nivel);
        ProgressionData progressao;
        progressao.death_penalty = c.penalidade;
        EXPECT_EQ(progressao.death_loss(c.nivel), c.perda);
    }
}

}  // namespace
