/*
 * Turns the configured numbers of an attack into what combat asks for: a damage roll, a wait
 * between swings and a reach in cells. `refusal` hands the two scene and effect names to
 * `CombatScenes` for checking.
 */
#include "src/core/attack_data.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/os/rng.hpp"
#include "src/combat/combat_scenes.hpp"
#include "src/core/const.hpp"
#include "src/core/definition_reader.hpp"

namespace {
constexpr double MIN_ATTACKS_PER_SECOND = 0.05;
}  // namespace

int64_t AttackData::roll_damage(engine::Rng& rng) const {
    return rng.randi_range(damage_min, damage_max);
}

double AttackData::cooldown() const {
    // The floor prevents a division by zero: 2 attacks per second wait 0.5 s, while 0.01 is raised
    // to 0.05.
    return 1.0 / std::max(MIN_ATTACKS_PER_SECOND, attacks_per_second);
}

int64_t AttackData::alcance_em_casas() const {
    const double casas = std::round(attack_range / static_cast<double>(Const::TILE_SIZE));
    // A range far beyond any map still converts without overflow.
    const double teto = static_cast<double>(std::numeric_limits<int32_t>::max());
    // The cap must precede the cast, and the minimum follows the rounding: 1.4 cells give 1, 2.5
    // give 3, and 0.3 rounds to 0 but is raised to 1.
    return std::max<int64_t>(1, static_cast<int64_t>(std::min(casas, teto)));
}

void AttackData::read_fields(DefinitionReader& reader) {
    reader.integer("damage_min", damage_min);
    reader.integer("damage_max", damage_max);
    reader.real("attack_range", attack_range);
    reader.real("attacks_per_second", attacks_per_second);
    reader.text("impact_effect", impact_effect);
    reader.real("swing_time", swing_time);
    reader.integer("mana_cost", mana_cost);
    reader.text("projectile_scene", projectile_scene);
    reader.real("projectile_speed", projectile_speed);
    reader.boolean("requires_line_of_sight", requires_line_of_sight);
}

std::string AttackData::refusal() const {
    return std::string(CombatScenes::recusa(projectile_scene, impact_effect));
}
