/*
 * Hands the reader each tunable world rule under the same name as its member, whole numbers
 * through integer() and fractional ones, durations included, through real(). GOLD_PACK_MAX is a
 * compile-time constant, so no definition can change it.
 */
#include "src/core/world_rules.hpp"

#include "src/core/definition_reader.hpp"

void WorldRules::read_fields(DefinitionReader& reader) {
    // The scale changed at run time lives in this same member, so reading a definition into the
    // shared rules later could replace the current one.
    reader.real("world_time_scale", world_time_scale);
    reader.real("base_day_seconds", base_day_seconds);
    reader.integer("party_max_members", party_max_members);
    reader.integer("party_xp_distance", party_xp_distance);
    reader.real("party_activity_seconds", party_activity_seconds);
    reader.integer("party_min_damage", party_min_damage);
    reader.real("party_max_level_ratio", party_max_level_ratio);
    reader.real("party_invite_seconds", party_invite_seconds);
    reader.integer("party_invite_distance", party_invite_distance);
    reader.real("loot_protection_time", loot_protection_time);
    reader.real("damage_contribution_timeout", damage_contribution_timeout);
    reader.integer("pvp_min_level", pvp_min_level);
    reader.real("pvp_combat_seconds", pvp_combat_seconds);
    reader.real("pvp_aggression_seconds", pvp_aggression_seconds);
    reader.real("pvp_white_kill_seconds", pvp_white_kill_seconds);
    reader.real("pvp_yellow_seconds", pvp_yellow_seconds);
    reader.real("pvp_red_seconds", pvp_red_seconds);
    reader.real("pvp_black_seconds", pvp_black_seconds);
    reader.real("pvp_revenge_seconds", pvp_revenge_seconds);
}
