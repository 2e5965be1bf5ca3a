/*
 * Picks backpack indices for the HUD, one pass over the slots per question. Nothing is kept
 * between calls, so an answer holds only until the backpack changes.
 */
#include "src/ui/hud/escolha_dos_slots.hpp"

#include "src/core/consumable_data.hpp"
#include "src/core/equipment_data.hpp"
#include "src/entities/components/inventory_component.hpp"

std::vector<int64_t> EscolhaDosSlots::pocoes(const InventoryComponent& mochila) {
    std::vector<int64_t> escolhidos;
    bool de_mana = false;
    for (int64_t i = 0; i < mochila.capacidade() && escolhidos.size() < 2; ++i) {
        const ItemStack* s = mochila.slot_at(i);
        const auto* pocao = s && !s->empty() ? dynamic_cast<const ConsumableData*>(s->item.get()) : nullptr;
        if (!pocao) {
            continue;
        }
        const bool mana = pocao->restores_mana > 0;
        // `de_mana` means something only once a first potion is chosen. With health, health, mana
        // in slots 0, 1, 2 the result is 0 and 2.
        if (!escolhidos.empty() && mana == de_mana) {
            continue;
        }
        de_mana = mana;
        escolhidos.push_back(i);
    }
    return escolhidos;
}

int64_t EscolhaDosSlots::arma_da_mochila(const InventoryComponent& mochila, std::string_view categoria) {
    int64_t melhor = -1;
    int64_t poder = 0;
    for (int64_t i = 0; i < mochila.capacidade(); ++i) {
        const ItemStack* s = mochila.slot_at(i);
        const auto* peca = s && !s->empty() ? dynamic_cast<const EquipmentData*>(s->item.get()) : nullptr;
        // `melhor >= 0` lets the first match in whatever its power, even 0.
        if (!peca || peca->weapon_category != categoria || (melhor >= 0 && peca->power <= poder)) {
            continue;
        }
        melhor = i;
        poder = peca->power;
    }
    return melhor;
}
