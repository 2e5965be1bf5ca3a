#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/signal.hpp"
#include "src/core/salvavel.hpp"
#include "src/entities/components/item_slots.hpp"

class InventoryComponent;
class ItemRegistry;

// The bank vault of a character: slots that stack like the backpack's and a
// gold counter of its own. The wallet of every operation is the same
// character's backpack; a transfer that would push either side's gold past
// the 64-bit range is refused, so no gold is lost to saturation. Currency
// never goes into a vault slot.
class BankComponent final : public engine::Node, public Salvavel {
public:
    explicit BankComponent(std::string_view name = "Bank");

    bool deposit_gold(InventoryComponent* wallet, int64_t amount);
    bool withdraw_gold(InventoryComponent* wallet, int64_t amount);
    // The whole stack at `index`; what does not fit stays where it was.
    bool deposit_item(InventoryComponent* wallet, int64_t index);
    bool withdraw_item(InventoryComponent* wallet, int64_t index);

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

    int64_t slot_count = 40;
    int64_t gold = 0;

private:
    void _ready() override;

    ItemSlots _slots;
};
