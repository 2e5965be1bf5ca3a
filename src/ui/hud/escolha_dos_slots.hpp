#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class EquipmentData;
class InventoryComponent;

// What the HUD's slots choose from the backpack, by rules the player never
// sets: the potion slots take the first consumable and then the first of
// the other kind (one that restores mana at all counts as mana), and the
// weapon slot the strongest piece of the class's weapon category, the first
// in backpack order on equal power.
struct EscolhaDosSlots final {
    EscolhaDosSlots() = delete;

    // Backpack indices, at most two, in potion-slot order.
    static std::vector<int64_t> pocoes(const InventoryComponent& mochila);
    // The backpack index of the strongest weapon of `categoria`; -1 for none.
    static int64_t arma_da_mochila(const InventoryComponent& mochila, std::string_view categoria);
};
