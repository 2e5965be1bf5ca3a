/*
 * Pins the damage formula to numbers worked out by hand: first the skill that comes from level
 * alone, then the full blow with rounding and limits, then the share added by a trained skill.
 */
#include "src/combat/damage_math.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DamageMath, pericia_do_level_por_faixa) {
    struct Caso {
        int64_t level;
        double esperado;
    };
    // The rows fit straight bands: nothing up to 100, 0.1 per level to 250, 1/7 to 400, 0.2 to
    // 700, then 1/3. Level 700 is thus 15 + 150/7 + 300 × 0.2.
    const Caso casos[] = {
        {-5, 0.0},          {1, 0.0},           {100, 0.0},         {101, 0.1},
        {105, 0.5},         {150, 5.0},         {250, 15.0},        {251, 15.0 + 1.0 / 7.0},
        {300, 15.0 + 50.0 / 7.0}, {400, 15.0 + 150.0 / 7.0}, {700, 15.0 + 150.0 / 7.0 + 60.0},
        {1000, 15.0 + 150.0 / 7.0 + 160.0}, {1300, 15.0 + 150.0 / 7.0 + 260.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.level);
        EXPECT_NEAR(DamageMath::pericia_do_level(c.level), c.esperado, 1e-9);
    }
    EXPECT_NEAR(DamageMath::pericia_do_level(300), 22.142857, 1e-6);
    EXPECT_NEAR(DamageMath::pericia_do_level(1300), 296.428571, 1e-6);
}

TEST(DamageMath, golpe_arredonda_e_nunca_fica_abaixo_de_um) {
    using S = SkillsComponent::Skill;
    struct Caso {
        const char* nome;
        int64_t base, arma, level;
        double fator;
        int64_t do_equipamento, esperado;
    };
    // Base, weapon, skill and equipment are summed before the factor. The half-point row gives 5 +
    // 5 + 0.5 = 10.5, so 11; the equipment row gives (5 + 10 + 22.142857 + 2) × 1.1 = 43.057, so
    // 43. The last row's product is far beyond int64_t, so it must be capped while still a double.
    const Caso casos[] = {
        {"tudo zero", 0, 0, 1, 1.0, 0, 1},
        {"fator zero", 50, 10, 1, 0.0, 0, 1},
        {"fator negativo", 50, 10, 1, -2.0, 0, 1},
        {"meio ponto sobe", 5, 5, 105, 1.0, 0, 11},
        {"level 100 nada soma", 5, 5, 100, 1.0, 0, 10},
        {"base negativa", -20, 0, 1, 1.0, 0, 1},
        {"com bonus do equipamento", 5, 10, 300, 1.1, 2, 43},
        {"dano enorme nao transborda", INT64_MAX / 2, INT64_MAX / 2, 1, 1e300, 0, 1'000'000'000'000'000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A null skills pointer counts as no trained bonus.
        EXPECT_EQ(DamageMath::golpe(c.base, c.arma, nullptr, S::MELEE, c.level, c.fator, c.do_equipamento),
                  c.esperado);
    }
}

TEST(DamageMath, o_bonus_treinado_entra_na_skill) {
    using S = SkillsComponent::Skill;
    SkillsComponent skills;
    ASSERT_TRUE(skills.from_save({{"0", {{"nivel", 4}}}}));  // melee bonus 3
    ASSERT_EQ(skills.bonus(S::MELEE), 3);
    EXPECT_NEAR(DamageMath::skill_efetiva(&skills, S::MELEE, 300, 2), 3 + 22.142857142857 + 2, 1e-9);
    // 5 + 10 + 3 + 22.142857... + 2 = 42.142857..., × 1.1 = 46.357...
    EXPECT_EQ(DamageMath::golpe(5, 10, &skills, S::MELEE, 300, 1.1, 2), 46);
    // Another skill is not trained.
    EXPECT_NEAR(DamageMath::skill_efetiva(&skills, S::MAGIC, 1), 0.0, 1e-12);
}

}  // namespace
