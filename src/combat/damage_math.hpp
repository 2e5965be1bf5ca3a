#pragma once

#include <array>
#include <cstdint>

#include "src/entities/components/skills_component.hpp"

class EquipmentComponent;
class StanceComponent;
class StatsComponent;

// The arithmetic of one hit: an attack's or spell's rolled base damage made
// into the damage of the hit from the attacker's weapon, trained skill,
// level, equipment and stance. Stateless.
class DamageMath final {
public:
    using Skill = SkillsComponent::Skill;

    // Levels up to and including this one give no skill points.
    static constexpr int64_t LEVEL_INICIAL = 100;
    struct Faixa {
        int64_t teto;               // the band's last level
        double levels_por_ponto;    // levels needed for one skill point
    };
    // Above the last ceiling the last band's rate goes on.
    static constexpr std::array<Faixa, 4> FAIXAS{{{250, 10.0}, {400, 7.0}, {700, 5.0}, {1000, 3.0}}};

    DamageMath() = delete;

    // At least 1, also with a factor of 0.
    static int64_t golpe(int64_t base, int64_t arma, const SkillsComponent* skills, Skill pericia, int64_t level,
                         double multiplicador = 1.0, int64_t do_equipamento = 0);
    static double skill_efetiva(const SkillsComponent* skills, Skill pericia, int64_t level, int64_t do_equipamento = 0);
    static double pericia_do_level(int64_t level);

    // `golpe` of a body's rolled damage with what its components give: the
    // weapon power and skill bonus of its equipment, its level (1 without
    // stats) and its stance's damage factor (1 without one). Any may be null.
    static int64_t golpe_de(int64_t base, const StatsComponent* stats, const EquipmentComponent* equipment,
                            const SkillsComponent* skills, const StanceComponent* stance, Skill pericia);
};
