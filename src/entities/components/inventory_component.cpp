#include "src/entities/components/inventory_component.hpp"

#include <algorithm>

#include "src/core/item_data.hpp"
#include "src/core/saturating.hpp"
#include "src/core/tetos_de_ouro.hpp"

InventoryComponent::InventoryComponent(std::string_view name) : ItemHolder(name, SLOTS_INICIAIS) {}

int64_t InventoryComponent::_minimo() const {
    return saturating_add(slot_count, _bolsa);
}

int64_t InventoryComponent::capacidade() const {
    return std::max(saturating_add(slot_count, _bolsa), static_cast<int64_t>(_slots.slots.size()));
}

void InventoryComponent::definir_bolsa(int64_t espacos) {
    const int64_t nova = std::clamp<int64_t>(espacos, 0, ItemSlots::MAX_SLOTS);
    if (nova == _bolsa) {
        return;
    }
    _bolsa = nova;
    // A bag taken off never deletes an item: the array keeps every occupied slot.
    auto alvo = static_cast<std::size_t>(std::clamp<int64_t>(slot_count + _bolsa, 0, 2 * ItemSlots::MAX_SLOTS));
    alvo = std::max(alvo, _slots.fim_ocupado());
    _slots.slots.resize(alvo);
    changed.emit();
}

bool InventoryComponent::has_space_for(const ItemData* item) const {
    if (item && item->is_currency()) {
        return gold < TetosDeOuro::MAIOR;
    }
    return _slots.has_space_for(item, true);
}

int64_t InventoryComponent::add(const Item& item, int64_t quantity) {
    if (!item || quantity <= 0) {
        return 0;
    }
    if (item->is_currency()) {
        // Coins past the ceiling stay where they came from, as items do
        // when the backpack is full: nothing is lost and nothing overflows.
        const int64_t cabem = std::clamp<int64_t>(TetosDeOuro::MAIOR - gold, 0, quantity);
        if (cabem > 0) {
            add_gold(cabem);
            item_added.emit(item, cabem);
        }
        return quantity - cabem;
    }
    const int64_t resto = _slots.guardar(item, quantity);
    if (const int64_t posto = quantity - resto; posto > 0) {
        changed.emit();
        item_added.emit(item, posto);
    }
    if (resto > 0) {
        full.emit(item, resto);
    }
    return resto;
}

void InventoryComponent::add_gold(int64_t amount) {
    if (amount == 0) {
        return;
    }
    gold = std::max<int64_t>(0, saturating_add(gold, amount));
    gold_changed.emit(gold);
}

bool InventoryComponent::spend_gold(int64_t amount) {
    if (amount <= 0) {
        return true;
    }
    if (gold < amount) {
        return false;
    }
    gold -= amount;
    gold_changed.emit(gold);
    return true;
}

void InventoryComponent::remove_at(int64_t index, int64_t quantity) {
    // A count of 0 or less would grow the stack: callers pass peers' numbers.
    ItemStack* s = _slots.at(index);
    if (!s || quantity <= 0) {
        return;
    }
    if (quantity >= s->quantity) {
        s->clear();
    } else {
        s->quantity -= quantity;
    }
    changed.emit();
}
