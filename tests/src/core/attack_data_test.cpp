/*
 * Checks the figures AttackData derives from its raw fields: reach in cells, seconds between
 * attacks, rolled damage and whether the attack is ranged. The inputs include zero, negative,
 * reversed and huge values.
 */
#include "src/core/attack_data.hpp"

#include <gtest/gtest.h>

#include "engine/os/rng.hpp"

namespace {

TEST(AttackData, reach_in_cells_is_at_least_one) {
    struct Caso {
        double alcance;
        int64_t casas;
    };
    // 1e300 must be capped at the 32-bit top before it becomes an integer, because converting a
    // double that does not fit is undefined.
    const Caso CASOS[] = {{160.0, 3}, {20.0, 1}, {0.0, 1}, {-300.0, 1}, {96.0, 2}, {100.0, 2}, {120.0, 3}, {1e300, 2147483647}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.alcance);
        AttackData ataque;
        ataque.attack_range = c.alcance;
        EXPECT_EQ(ataque.alcance_em_casas(), c.casas);
    }
}

TEST(AttackData, cooldown_never_exceeds_twenty_seconds) {
    struct Caso {
        double por_segundo;
        double espera;
    };
    // A rate of 0.01 would mean 100 seconds and is cut to 20; zero and negative rates give the
    // same 20.
    const Caso CASOS[] = {{1.0, 1.0}, {2.0, 0.5}, {0.05, 20.0}, {0.0, 20.0}, {-3.0, 20.0}, {0.01, 20.0}};
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.por_segundo);
        AttackData ataque;
        ataque.attacks_per_second = c.por_segundo;
        EXPECT_DOUBLE_EQ(ataque.cooldown(), c.espera);
    }
}

TEST(AttackData, damage_rolls_between_the_bounds_in_either_order) {
    AttackData ataque;
    ataque.damage_min = 7;
    ataque.damage_max = 4;
    // The fixed seed makes the 400 rolls repeatable, so seeing both bounds cannot fail by chance.
    engine::Rng rng(11);
    bool viu_4 = false;
    bool viu_7 = false;
    for (int i = 0; i < 400; ++i) {
        const int64_t dano = ataque.roll_damage(rng);
        ASSERT_GE(dano, 4);
        ASSERT_LE(dano, 7);
        viu_4 = viu_4 || dano == 4;
        viu_7 = viu_7 || dano == 7;
    }
    EXPECT_TRUE(viu_4 && viu_7);
    EXPECT_FALSE(ataque.is_ranged());
    ataque.projectile_scene = "src/combat/projectiles/arrow";
    EXPECT_TRUE(ataque.is_ranged());
}

}  // namespace
