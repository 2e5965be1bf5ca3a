/*
 * Checks the label and colour texts that EquipmentData gives for rarities and slots, and the
 * weapon test on a single piece.
 */
#include "src/core/equipment_data.hpp"

#include <gtest/gtest.h>

namespace {

using Rarity = EquipmentData::Rarity;
using Slot = EquipmentData::Slot;

TEST(EquipmentData, rarity_labels_and_colours) {
    struct Caso {
        int raridade;
        const char* rotulo;
        const char* cor;
    };
    // Numbers outside the enum fall back to the first rarity: 6 and -1 both give Comum with its
    // colour, so a stray value still yields a usable text.
    const Caso CASOS[] = {
        {0, "Comum", "cfcabe"},  {1, "Incomum", "6ec46e"},  {2, "Raro", "5a9ee0"}, {3, "Epico", "b06ede"},
        {4, "Lendario", "e0a13a"}, {5, "Mitico", "e05a5a"}, {6, "Comum", "cfcabe"}, {-1, "Comum", "cfcabe"},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.raridade);
        EXPECT_EQ(EquipmentData::rarity_label(static_cast<Rarity>(c.raridade)), c.rotulo);
        EXPECT_EQ(EquipmentData::rarity_color(static_cast<Rarity>(c.raridade)), c.cor);
    }
}

TEST(EquipmentData, slot_labels) {
    // GLOVES, BELT, QUIVER and BAG have no label of their own and share Amuleto.
    const std::pair<Slot, const char*> CASOS[] = {
        {Slot::HEAD, "Cabeca"},   {Slot::ARMOR, "Armadura"}, {Slot::LEGS, "Pernas"},    {Slot::BOOTS, "Botas"},
        {Slot::WEAPON, "Arma"},   {Slot::SHIELD, "Escudo"},  {Slot::RING, "Anel"},      {Slot::AMULET, "Amuleto"},
        {Slot::GLOVES, "Amuleto"}, {Slot::BELT, "Amuleto"},  {Slot::QUIVER, "Amuleto"}, {Slot::BAG, "Amuleto"},
    };
    for (const auto& [slot, rotulo] : CASOS) {
        SCOPED_TRACE(rotulo);
        EXPECT_EQ(EquipmentData::slot_label(slot), rotulo);
    }
    // A new piece starts in the WEAPON slot.
    EquipmentData peca;
    EXPECT_TRUE(peca.is_weapon());
    peca.slot = Slot::SHIELD;
    EXPECT_FALSE(peca.is_weapon());
}

}  // namespace
