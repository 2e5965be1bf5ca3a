/*
 * Reads a monster's movement tuning, one real number per key, into fields that start with usable
 * defaults.
 */
#include "src/core/monster_behavior_data.hpp"

#include "src/core/definition_reader.hpp"

void MonsterBehaviorData::read_fields(DefinitionReader& reader) {
    // With cells of 48 pixels, the default radii of 384 and 576 span 8 and 12 cells.
    reader.real("aggro_radius", aggro_radius);
    reader.real("leash_radius", leash_radius);
    reader.real("move_speed", move_speed);
    reader.real("flee_below", flee_below);
    reader.real("flee_speed_multiplier", flee_speed_multiplier);
    reader.real("preferred_distance", preferred_distance);
    reader.real("comfort_distance", comfort_distance);
    reader.real("dash_range", dash_range);
    reader.real("dash_speed_multiplier", dash_speed_multiplier);
    reader.real("dash_duration", dash_duration);
    reader.real("dash_cooldown", dash_cooldown);
}
