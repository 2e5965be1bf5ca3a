/*
 * Reads a wearable item's fields from its record and gives the label and colour of rarities and
 * slots, looked up by enumeration number in fixed tables.
 */
#include "src/core/equipment_data.hpp"

#include <array>

#include "src/core/definition_reader.hpp"

namespace {

// Positions must match the Slot numbers, because the reader casts the position found to the
// enumeration: "BAG" at position 11 becomes Slot::BAG.
constexpr std::array<std::string_view, EquipmentData::SLOT_COUNT> SLOT_NAMES = {
    "HEAD", "ARMOR", "LEGS", "BOOTS", "WEAPON", "SHIELD", "RING", "AMULET", "GLOVES", "BELT", "QUIVER", "BAG",
};
constexpr std::array<std::string_view, EquipmentData::RARITY_COUNT> RARITY_NAMES = {
    "COMMON", "UNCOMMON", "RARE", "EPIC", "LEGENDARY", "MYTHIC",
};
constexpr std::array<std::string_view, EquipmentData::RARITY_COUNT> RARITY_LABELS = {
    "Comum", "Incomum", "Raro", "Epico", "Lendario", "Mitico",
};
constexpr std::array<std::string_view, EquipmentData::RARITY_COUNT> RARITY_COLORS = {
    "cfcabe", "6ec46e", "5a9ee0", "b06ede", "e0a13a", "e05a5a",
};
constexpr std::array<std::string_view, 8> SLOT_LABELS = {
    "Cabeca", "Armadura", "Pernas", "Botas", "Arma", "Escudo", "Anel", "Amuleto",
};

// Keeps the lookup inside the tables: a value such as 6 or -1, possible through a cast, becomes 0.
std::size_t rarity_index(EquipmentData::Rarity rarity) {
    const int n = static_cast<int>(rarity);
    return n >= 0 && n < EquipmentData::RARITY_COUNT ? static_cast<std::size_t>(n) : 0;
}

}  // namespace

std::string_view EquipmentData::rarity_label(Rarity rarity) {
    return RARITY_LABELS[rarity_index(rarity)];
}

std::string_view EquipmentData::rarity_color(Rarity rarity) {
    return RARITY_COLORS[rarity_index(rarity)];
}

std::string_view EquipmentData::slot_label(Slot slot) {
    const int n = static_cast<int>(slot);
    if (n < 0) {
        return SLOT_LABELS[0];
    }
    // Slots past the table share its last label: BAG is 11, capped to 7.
    return SLOT_LABELS[std::min<std::size_t>(static_cast<std::size_t>(n), SLOT_LABELS.size() - 1)];
}

void EquipmentData::read_fields(DefinitionReader& reader) {
    // The base class reads its own fields through the same reader, so they too count as asked.
    ItemData::read_fields(reader);
    reader.enumeration("slot", SLOT_NAMES, slot);
    reader.enumeration("rarity", RARITY_NAMES, rarity);
    reader.integer("required_level", required_level);
    reader.integer("power", power);
    reader.text("weapon_category", weapon_category);
    reader.integer("magic_bonus", magic_bonus);
    reader.integer("distance_bonus", distance_bonus);
    reader.integer("speed_bonus", speed_bonus);
    reader.integer("bag_slots", bag_slots);
}
