#pragma once

#include "src/core/ability_data.hpp"

// A class's stance: bonuses and a price that hold while it is switched on.
class StanceData final : public AbilityData {
public:
    static constexpr const char* TYPE = "StanceData";

    bool e_alternavel() const override { return true; }

    void read_fields(DefinitionReader& reader) override;

    double armor_bonus_percent = 0.0;       // armour x (1 + p / 100)
    double max_health_bonus_percent = 0.0;  // maximum health raised by p percent
    double damage_bonus_percent = 0.0;      // damage x (1 + p / 100)
    double healing_penalty_percent = 0.0;   // healing x max(0, 1 - p / 100)
    bool mana_absorve_dano = false;         // damage is taken from mana first
};
