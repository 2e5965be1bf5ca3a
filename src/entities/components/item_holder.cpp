/*
 * Sizes the slot array and moves gold and slots to and from the record. The constructor can only
 * use the plain slot count, since a virtual call there would not reach the subclass; _ready asks
 * _minimo() instead.
 */
#include "src/entities/components/item_holder.hpp"

#include <algorithm>

ItemHolder::ItemHolder(std::string_view name, int64_t slots) : engine::Node(name), slot_count(slots) {
    _slots.slots.resize(static_cast<std::size_t>(std::clamp<int64_t>(slots, 0, ItemSlots::MAX_SLOTS)));
}

void ItemHolder::_ready() {
    // The scene may have changed `slot_count` after construction.
    const auto alvo = static_cast<std::size_t>(std::clamp<int64_t>(_minimo(), 0, ItemSlots::MAX_SLOTS));
    // Only grows, so items put in before the node was ready stay.
    if (_slots.slots.size() < alvo) {
        _slots.slots.resize(alvo);
    }
}

engine::Variant ItemHolder::to_save() const {
    return {{"gold", gold}, {"slots", _slots.to_save()}};
}

bool ItemHolder::from_save(const engine::Variant& dados) {
    ItemRegistry* registry = ItemSlots::registry_of(*this);
    return registry && from_save(dados, *registry);
}

bool ItemHolder::from_save(const engine::Variant& dados, ItemRegistry& registry) {
    if (!dados.is_object()) {
        return false;
    }
    gold = std::max<int64_t>(0, engine::read_int(dados, "gold", 0));
    _slots.slots = ItemSlots::restaurar(registry, engine::read_array(dados, "slots"), _minimo());
    // Slots and gold are both in place before the hook and the signals, so listeners see the whole
    // restored state.
    _restaurado();
    changed.emit();
    gold_changed.emit(gold);
    return true;
}
