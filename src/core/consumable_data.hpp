#pragma once

#include <cstdint>

#include "src/core/item_data.hpp"

// An item used up on use: a potion.
class ConsumableData final : public ItemData {
public:
    static constexpr const char* TYPE = "ConsumableData";

    void read_fields(DefinitionReader& reader) override;

    int64_t heals = 0;
    int64_t restores_mana = 0;  // above 0, the quick slot counts it as a mana potion
    int64_t required_level = 1;
    double cooldown = 1.0;  // seconds before any consumable may be used again
};
