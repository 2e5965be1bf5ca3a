#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "src/core/item_data.hpp"

// An item worn in one of the equipment slots.
class EquipmentData final : public ItemData {
public:
    static constexpr const char* TYPE = "EquipmentData";

    // Saved equipment is keyed by these numbers: never renumber them.
    enum class Slot {
        HEAD = 0, ARMOR = 1, LEGS = 2, BOOTS = 3, WEAPON = 4, SHIELD = 5,
        RING = 6, AMULET = 7, GLOVES = 8, BELT = 9, QUIVER = 10, BAG = 11,
    };
    static constexpr int SLOT_COUNT = 12;
    enum class Rarity { COMMON = 0, UNCOMMON = 1, RARE = 2, EPIC = 3, LEGENDARY = 4, MYTHIC = 5 };
    static constexpr int RARITY_COUNT = 6;

    bool is_weapon() const { return slot == Slot::WEAPON; }

    // Portuguese source words that the interface translates; any value
    // outside the enumeration gets the common rarity's label and colour.
    static std::string_view rarity_label(Rarity rarity);
    // Six hexadecimal digits of red, green and blue.
    static std::string_view rarity_color(Rarity rarity);
    // AMULET and every later slot answer "Amuleto"; the character window
    // names GLOVES, BELT, QUIVER and BAG with keys of its own.
    static std::string_view slot_label(Slot slot);

    void read_fields(DefinitionReader& reader) override;

    Slot slot = Slot::WEAPON;
    Rarity rarity = Rarity::COMMON;
    int64_t required_level = 1;
    int64_t power = 1;  // attack of a weapon, defence of any other piece
    std::string weapon_category;  // non-empty: only a class whose `weapon` equals it wields it
    int64_t magic_bonus = 0;
    int64_t distance_bonus = 0;
    int64_t speed_bonus = 0;
    int64_t bag_slots = 0;
};
