#pragma once

#include "src/core/definition.hpp"

// How a monster's AI moves: when it notices, how far it strays, whether it
// flees, keeps its distance or dashes. Distances are in pixels.
class MonsterBehaviorData final : public Definition {
public:
    static constexpr const char* TYPE = "MonsterBehaviorData";

    void read_fields(DefinitionReader& reader) override;

    double aggro_radius = 384.0;
    double leash_radius = 576.0;
    double move_speed = 60.0;  // pixels per second
    double flee_below = 0.0;   // health share at or below which it flees; 0 never
    double flee_speed_multiplier = 1.35;
    double preferred_distance = 26.0;
    double comfort_distance = 0.0;  // backs away when the target is closer; 0 never
    double dash_range = 0.0;        // 0 never
    double dash_speed_multiplier = 3.0;
    double dash_duration = 0.25;
    double dash_cooldown = 3.0;
};
