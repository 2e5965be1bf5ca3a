#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/signal.hpp"
#include "src/entities/components/item_holder.hpp"

class ItemData;
class ItemRegistry;

// The backpack and its gold wallet. The currency item goes to the wallet,
// never into a slot; other items stack up to their `max_stack`. Gold is
// 64-bit and never below 0; quantities of 0 or less change nothing. A
// backpack also works detached from any body: the trade check fills one from
// a record.
class InventoryComponent final : public ItemHolder {
public:
    using Item = std::shared_ptr<const ItemData>;
    static constexpr int64_t SLOTS_INICIAIS = 20;

    explicit InventoryComponent(std::string_view name = "Inventory");

    static std::vector<ItemStack> restaurar_slots(ItemRegistry& registry, const engine::Variant& salvos,
                                                  int64_t minimo) {
        return ItemSlots::restaurar(registry, salvos, minimo);
    }

    int64_t capacidade() const;
    int64_t bolsa() const { return _bolsa; }
    void definir_bolsa(int64_t espacos);

    // The leftover that did not fit.
    int64_t add(const Item& item, int64_t quantity = 1);
    void add_gold(int64_t amount);
    bool spend_gold(int64_t amount);
    void remove_at(int64_t index, int64_t quantity = 1);
    int64_t count_of(const ItemData* item) const { return _slots.count_of(item); }
    // Coins fit while the backpack holds less than the most gold any place
    // may hold; items, while a slot takes them.
    bool has_space_for(const ItemData* item) const;

    engine::Signal<const Item&, int64_t> item_added;
    engine::Signal<const Item&, int64_t> full;

private:
    int64_t _minimo() const override;

    int64_t _bolsa = 0;
};
