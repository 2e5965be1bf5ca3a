#pragma once

#include <cstdint>
#include <string_view>

#include "src/entities/components/item_holder.hpp"

class InventoryComponent;

// The bank vault of a character: slots that stack like the backpack's and a
// gold counter of its own. The wallet of every operation is the same
// character's backpack; a transfer that would push either side's gold past
// the 64-bit range is refused, so no gold is lost to saturation. Currency
// never goes into a vault slot.
class BankComponent final : public ItemHolder {
public:
    static constexpr int64_t SLOTS_INICIAIS = 40;

    explicit BankComponent(std::string_view name = "Bank");

    bool deposit_gold(InventoryComponent* wallet, int64_t amount);
    bool withdraw_gold(InventoryComponent* wallet, int64_t amount);
    // The whole stack at `index`; what does not fit stays where it was.
    bool deposit_item(InventoryComponent* wallet, int64_t index);
    bool withdraw_item(InventoryComponent* wallet, int64_t index);

private:
    // A restored vault longer than `slot_count` keeps its length.
    void _restaurado() override;
};
