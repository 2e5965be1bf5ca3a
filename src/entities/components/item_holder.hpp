#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "src/core/salvavel.hpp"
#include "src/entities/components/item_slots.hpp"

class ItemRegistry;

// What the backpack and the vault share: an array of item slots, a gold
// counter that never goes below 0, and their record {"gold", "slots"}. The
// slots exist from construction on, so a holder also works detached from
// any body. A restore rebuilds the slots with the normaliser and a minimum
// the holder names.
class ItemHolder : public engine::Node, public Salvavel {
public:
    ItemStack* slot_at(int64_t index) { return _slots.at(index); }
    const ItemStack* slot_at(int64_t index) const { return _slots.at(index); }
    int64_t used_slots() const { return _slots.used(); }
    const std::vector<ItemStack>& slots() const { return _slots.slots; }

    engine::Variant to_save() const override;
    // Over the tree's item registry; refuses anything but a dictionary.
    bool from_save(const engine::Variant& dados) override;
    bool from_save(const engine::Variant& dados, ItemRegistry& registry);

    engine::Signal<> changed;
    engine::Signal<int64_t> gold_changed;

    int64_t slot_count;
    int64_t gold = 0;

protected:
    ItemHolder(std::string_view name, int64_t slots);

    // The fewest slots the array keeps when ready and after a restore.
    virtual int64_t _minimo() const { return slot_count; }
    // Runs after a restore rebuilt the slots, before its signals.
    virtual void _restaurado() {}

    ItemSlots _slots;

private:
    void _ready() override;
};
