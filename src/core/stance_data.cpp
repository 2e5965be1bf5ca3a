/*
 * Fills a stance from its definition through a single reader: the fields shared with other
 * abilities first, then four percentages and the mana switch.
 */
#include "src/core/stance_data.hpp"

#include "src/core/definition_reader.hpp"

void StanceData::read_fields(DefinitionReader& reader) {
    AbilityData::read_fields(reader);
    reader.real("armor_bonus_percent", armor_bonus_percent);
    reader.real("max_health_bonus_percent", max_health_bonus_percent);
    reader.real("damage_bonus_percent", damage_bonus_percent);
    reader.real("healing_penalty_percent", healing_penalty_percent);
    reader.boolean("mana_absorve_dano", mana_absorve_dano);
}
