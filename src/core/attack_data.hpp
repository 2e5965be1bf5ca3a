#pragma once

#include <cstdint>
#include <string>

#include "src/core/definition.hpp"

namespace engine {
class Rng;
}

// The automatic attack of a class or a monster: melee without a projectile
// scene, ranged with one.
class AttackData final : public Definition {
public:
    static constexpr const char* TYPE = "AttackData";

    // Uniform between the bounds, both included, given in either order.
    int64_t roll_damage(engine::Rng& rng) const;
    // Seconds between swings; a rate of 0 or below still swings every 20 s.
    double cooldown() const;
    bool is_ranged() const { return !projectile_scene.empty(); }
    // Reach in cells, at least 1.
    int64_t alcance_em_casas() const;

    void read_fields(DefinitionReader& reader) override;
    // A projectile scene or impact name that combat does not have.
    std::string refusal() const override;

    int64_t damage_min = 4;
    int64_t damage_max = 7;
    double attack_range = 160.0;  // pixels
    double attacks_per_second = 1.0;
    std::string impact_effect = "physical";
    double swing_time = 0.22;
    int64_t mana_cost = 0;
    std::string projectile_scene;  // scene path of the homing projectile
    double projectile_speed = 260.0;
    bool requires_line_of_sight = true;
};
