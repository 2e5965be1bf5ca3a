#include "src/entities/components/inventory_component.hpp"

#include <algorithm>

#include "src/core/item_data.hpp"
#include "src/core/saturating.hpp"

InventoryComponent::InventoryComponent(std::string_view name) : engine::Node(name) {
    _slots.slots.resize(static_cast<std::size_t>(slot_count));
}

void InventoryComponent::_ready() {
    // The scene may have changed `slot_count` after construction.
    const auto alvo = static_cast<std::size_t>(std::clamp<int64_t>(slot_count + _bolsa, 0, ItemSlots::MAX_SLOTS));
    if (_slots.slots.size() < alvo) {
        _slots.slots.resize(alvo);
    }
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

int64_t InventoryComponent::add(const Item& item, int64_t quantity) {
    if (!item || quantity <= 0) {
        return 0;
    }
    if (item->is_currency()) {
        add_gold(quantity);
        item_added.emit(item, quantity);
        return 0;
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

engine::Variant InventoryComponent::to_save() const {
    return {{"gold", gold}, {"slots", _slots.to_save()}};
}

bool InventoryComponent::from_save(const engine::Variant& dados) {
    ItemRegistry* registry = ItemSlots::registry_of(*this);
    return registry && from_save(dados, *registry);
}

bool InventoryComponent::from_save(const engine::Variant& dados, ItemRegistry& registry) {
    if (!dados.is_object()) {
        return false;
    }
    gold = std::max<int64_t>(0, engine::read_int(dados, "gold", 0));
    _slots.slots = restaurar_slots(registry, engine::read_array(dados, "slots"), saturating_add(slot_count, _bolsa));
    changed.emit();
    gold_changed.emit(gold);
    return true;
}
