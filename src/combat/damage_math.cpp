/*
 * Adds base, weapon and skill, multiplies by the stance factor and rounds once at the end, so
 * fractions of skill points count until then. `golpe_de` gathers the inputs from the components
 * and `golpe` does the sum.
 */
#include "src/combat/damage_math.hpp"

#include <algorithm>
#include <cmath>

#include "src/entities/components/equipment_component.hpp"
#include "src/entities/components/stance_component.hpp"
#include "src/entities/components/stats_component.hpp"

namespace {
// Far above any real hit, and still exact as a whole number in a double.
constexpr double TETO_DO_GOLPE = 1e15;
}  // namespace

// Base 20, weapon 30 and level 150 without trained skill or equipment make 20 + 30 + 5 = 55; a
// factor of 1.5 gives 82.5, which becomes 83.
int64_t DamageMath::golpe(int64_t base, int64_t arma, const SkillsComponent* skills, Skill pericia, int64_t level,
                          double multiplicador, int64_t do_equipamento) {
    const double total = static_cast<double>(base) + static_cast<double>(arma) +
                         skill_efetiva(skills, pericia, level, do_equipamento);
    // std::round takes halves away from zero.
    const double bruto = std::round(total * std::max(0.0, multiplicador));
    if (!(bruto >= 1.0)) {  // also catches not-a-number
        return 1;
    }
    // Capped before the cast, because converting a double too large for int64_t is undefined
    // behaviour.
    return static_cast<int64_t>(std::min(bruto, TETO_DO_GOLPE));
}

double DamageMath::skill_efetiva(const SkillsComponent* skills, Skill pericia, int64_t level,
                                 int64_t do_equipamento) {
    const double treinado = skills ? static_cast<double>(skills->bonus(pericia)) : 0.0;
    return treinado + pericia_do_level(level) + static_cast<double>(do_equipamento);
}

// Each band pays only for the levels inside it, at its own rate. Level 300 gives 150 / 10 = 15
// from the first band and 50 / 7, about 7.14, from the second: about 22.14. The loop relies on
// `FAIXAS` being sorted by rising ceiling.
double DamageMath::pericia_do_level(int64_t level) {
    if (level <= LEVEL_INICIAL) {
        return 0.0;
    }
    double total = 0.0;
    int64_t anterior = LEVEL_INICIAL;
    for (const Faixa& f : FAIXAS) {
        const int64_t ate = std::min(level, f.teto);
        if (ate > anterior) {
            total += static_cast<double>(ate - anterior) / f.levels_por_ponto;
        }
        if (level <= f.teto) {
            return total;
        }
        anterior = f.teto;
    }
    // Reached only above the last ceiling: level 1100 adds 100 / 3 to the full bands.
    return total + static_cast<double>(level - FAIXAS.back().teto) / FAIXAS.back().levels_por_ponto;
}

int64_t DamageMath::golpe_de(int64_t base, const StatsComponent* stats, const EquipmentComponent* equipment,
                             const SkillsComponent* skills, const StanceComponent* stance, Skill pericia) {
    const int64_t arma = equipment ? equipment->attack_power() : 0;
    const int64_t do_equipamento = equipment ? equipment->bonus_de_pericia(pericia) : 0;
    const int64_t level = stats ? stats->level : 1;
    const double fator = stance ? stance->multiplicador_de_dano() : 1.0;
    return golpe(base, arma, skills, pericia, level, fator, do_equipamento);
}
