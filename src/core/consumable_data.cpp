/*
 * Reads the fields ItemData owns first, then the four that healing, mana, level and cooldown need.
 */
#include "src/core/consumable_data.hpp"

#include "src/core/definition_reader.hpp"

void ConsumableData::read_fields(DefinitionReader& reader) {
    ItemData::read_fields(reader);
    reader.integer("heals", heals);
    reader.integer("restores_mana", restores_mana);
    reader.integer("required_level", required_level);
    reader.real("cooldown", cooldown);
}
