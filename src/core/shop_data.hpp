#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/core/definition.hpp"

class ItemData;

// A merchant's shop: what it sells and the factors of its prices. A shop that
// would pay more for an item than it charges for it would mint gold, so such
// a file is refused at load.
class ShopData final : public Definition {
public:
    static constexpr const char* TYPE = "ShopData";

    // What one unit costs: max(1, ceil(value x price_multiplier)); 0 for no item.
    int64_t price_of(const ItemData* item) const;
    // What the shop pays for one unit: max(1, floor(value x buyback_rate));
    // 0 for no item and for currency.
    int64_t payout_for(const ItemData* item) const;
    // Never currency; else everything, or only its own stock (by identity).
    bool accepts(const ItemData* item) const;
    bool sells(const ItemData* item) const;

    void read_fields(DefinitionReader& reader) override;
    std::string refusal() const override;

    std::string display_name = "Loja";
    std::string greeting;
    std::vector<std::shared_ptr<const ItemData>> stock;
    double price_multiplier = 2.0;
    double buyback_rate = 0.5;
    bool buys_anything = true;
};
