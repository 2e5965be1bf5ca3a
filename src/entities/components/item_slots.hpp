#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/variant.hpp"

namespace engine {
class Node;
}  // namespace engine
class ItemData;
class ItemRegistry;

// One backpack or vault slot: empty, or an item definition with a quantity of
// at least 1. Two stacks hold the same item when they hold the same definition.
struct ItemStack {
    std::shared_ptr<const ItemData> item;
    int64_t quantity = 0;

    bool empty() const { return item == nullptr; }
    void clear() {
        item.reset();
        quantity = 0;
    }
};

// The slot array that the backpack and the vault share: stacking, lookups,
// the record form and the normaliser that rebuilds slots from a record.
class ItemSlots final {
public:
    // Most slots a restore builds beyond the holder's minimum, whatever a
    // record claims: a stored stack far above its limit must not turn into
    // millions of slots.
    static constexpr std::size_t MAX_SLOTS = 1000;

    // How many of `item` one slot holds: `max_stack` for a stackable item, else 1.
    static int64_t limit_of(const ItemData& item);

    // Rebuilds slots from a record's "slots" list (Algorithms of the
    // backpack): at least `minimo` slots, unknown ids and non-dictionaries
    // skipped, an entry of quantity 0 or less restores nothing, stacks above
    // their limit spread into free slots, split stacks of one stackable item
    // merge into its earliest slots. What would pass the larger of `minimo`
    // and MAX_SLOTS is dropped with a warning.
    static std::vector<ItemStack> restaurar(ItemRegistry& registry, const engine::Variant& salvos, int64_t minimo);

    // The item index that a component in a tree restores its records over;
    // null, with a warning naming `quem`, outside any tree.
    static ItemRegistry* registry_of(const engine::Node& quem);

    // Tops up stacks of the same item in slot order, then fills empty slots
    // lowest first; answers what did not fit.
    int64_t guardar(const std::shared_ptr<const ItemData>& item, int64_t quantidade);

    // The live stack, or null for an empty slot or an index outside the array.
    ItemStack* at(int64_t index);
    const ItemStack* at(int64_t index) const;
    int64_t used() const;
    int64_t count_of(const ItemData* item) const;
    // True when an empty slot or a stack of the same item below its limit is
    // there. Currency fits only when `moeda_cabe` (a backpack sends it to the wallet).
    bool has_space_for(const ItemData* item, bool moeda_cabe) const;
    // One past the last occupied slot; 0 when all are empty.
    std::size_t fim_ocupado() const;

    engine::Variant to_save() const;

    std::vector<ItemStack> slots;
};
