#pragma once

#include <cstdint>

#include "src/core/definition.hpp"

// The world's shared rules: the clock, parties, loot, kill credit and PvP.
// One instance per process, shared by everyone who reads it.
class WorldRules final : public Definition {
public:
    static constexpr const char* TYPE = "WorldRules";

    static constexpr int64_t GOLD_PACK_MAX = 500;  // largest pile of coins on the ground

    void read_fields(DefinitionReader& reader) override;

    // The one rule the world changes at run time (the server's clock file and
    // the administration); every holder of the shared rules sees the change.
    mutable double world_time_scale = 0.25;
    double base_day_seconds = 480.0;
    int64_t party_max_members = 5;
    int64_t party_xp_distance = 18;
    double party_activity_seconds = 30.0;
    int64_t party_min_damage = 1;
    double party_max_level_ratio = 2.0;
    double party_invite_seconds = 30.0;
    int64_t party_invite_distance = 8;
    double loot_protection_time = 30.0;
    double damage_contribution_timeout = 120.0;
    int64_t pvp_min_level = 20;
    double pvp_combat_seconds = 60.0;
    double pvp_aggression_seconds = 60.0;
    double pvp_white_kill_seconds = 600.0;
    double pvp_yellow_seconds = 900.0;
    double pvp_red_seconds = 1800.0;
    double pvp_black_seconds = 3600.0;
    double pvp_revenge_seconds = 300.0;
};
