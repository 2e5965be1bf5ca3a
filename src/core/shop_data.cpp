/*
 * Prices items for buying and selling and decides which ones the shop takes. Prices round up and
 * payouts round down, both computed in reals and then saturated, while the load check compares the
 * two factors behind them.
 */
#include "src/core/shop_data.hpp"

#include <algorithm>
#include <cmath>

#include "src/core/definition_reader.hpp"
#include "src/core/item_data.hpp"
#include "src/core/saturating.hpp"

int64_t ShopData::price_of(const ItemData* item) const {
    if (!item) {
        return 0;
    }
    const double preco = std::ceil(static_cast<double>(item->value) * price_multiplier);
    return std::max<int64_t>(1, saturating_int64(preco));
}

int64_t ShopData::payout_for(const ItemData* item) const {
    if (!item || item->is_currency()) {
        return 0;
    }
    const double pago = std::floor(static_cast<double>(item->value) * buyback_rate);
    // The minimum applies after rounding: at the default rate 0.5, value 1 gives floor(0.5) = 0
    // and still pays 1.
    return std::max<int64_t>(1, saturating_int64(pago));
}

bool ShopData::accepts(const ItemData* item) const {
    if (!item || item->is_currency()) {
        return false;
    }
    return buys_anything || sells(item);
}

bool ShopData::sells(const ItemData* item) const {
    // Compares addresses, so another ItemData with equal fields does not match.
    return item && std::any_of(stock.begin(), stock.end(), [item](const auto& s) { return s.get() == item; });
}

void ShopData::read_fields(DefinitionReader& reader) {
    reader.text("display_name", display_name);
    reader.text("greeting", greeting);
    reader.references("stock", stock);
    reader.real("price_multiplier", price_multiplier);
    reader.real("buyback_rate", buyback_rate);
    reader.boolean("buys_anything", buys_anything);
}

// Equal factors pass: with the price rounded up and the payout down, the payout cannot come out
// larger.
std::string ShopData::refusal() const {
    // With the payout factor above the price factor, buying and selling back
    // an item of high enough value gains gold every round.
    if (buyback_rate > price_multiplier) {
        return "buyback_rate acima de price_multiplier: a loja pagaria mais do que cobra";
    }
    return {};
}
