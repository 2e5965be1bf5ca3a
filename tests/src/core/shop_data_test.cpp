/*
 * Checks how a shop prices an item, what it pays to buy one back, which items it takes or sells,
 * and when its pair of rates is refused. The tests build `ShopData` objects directly, set their
 * public fields and call the query methods on items made by `item_of`, so they need no data file
 * or scene.
 */
#include "src/core/shop_data.hpp"

#include <limits>

#include <gtest/gtest.h>

#include "src/core/item_data.hpp"

namespace {

std::shared_ptr<ItemData> item_of(int64_t value, ItemData::Kind kind = ItemData::Kind::MATERIAL) {
    auto item = std::make_shared<ItemData>();
    item->value = value;
    item->kind = kind;
    return item;
}

TEST(ShopData, prices_and_payouts) {
    constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();
    struct Caso {
        const char* nome;
        int64_t valor;
        double preco, recompra;
        int64_t cobra, paga;
    };
    // Prices round up, payouts round down, and both have a floor of 1: 7 * 1.5 = 10.5 costs 11, 7
    // * 0.3 = 2.1 pays 2, and 1 * 0.5 still pays 1. In the last case the largest int64 becomes
    // 2^63 as a double, so half of it is 2^62, which is MAXIMO / 2 + 1.
    const Caso CASOS[] = {
        {"value 1", 1, 2.0, 0.5, 2, 1},
        {"value 3", 3, 2.0, 0.5, 6, 1},
        {"value 10", 10, 2.0, 0.5, 20, 5},
        {"value 0 still costs 1", 0, 2.0, 0.5, 1, 1},
        {"prices round up, payouts down", 7, 1.5, 0.3, 11, 2},
        {"a negative value costs 1", -50, 2.0, 0.5, 1, 1},
        {"huge values saturate", MAXIMO, 2.0, 0.5, MAXIMO, MAXIMO / 2 + 1},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        ShopData loja;
        loja.price_multiplier = c.preco;
        loja.buyback_rate = c.recompra;
        auto item = item_of(c.valor);
        EXPECT_EQ(loja.price_of(item.get()), c.cobra);
        EXPECT_EQ(loja.payout_for(item.get()), c.paga);
    }
    ShopData loja;
    // The floor of 1 does not apply here: null has no price or payout, and currency pays 0
    // although its value is 1.
    EXPECT_EQ(loja.price_of(nullptr), 0);
    EXPECT_EQ(loja.payout_for(nullptr), 0);
    EXPECT_EQ(loja.payout_for(item_of(1, ItemData::Kind::CURRENCY).get()), 0);
}

TEST(ShopData, what_a_shop_buys) {
    auto vendido = item_of(5);
    auto outro = item_of(5);  // same value, another file
    auto ouro = item_of(1, ItemData::Kind::CURRENCY);
    ShopData qualquer;
    ShopData seletiva;
    seletiva.buys_anything = false;
    seletiva.stock = {vendido, ouro};

    EXPECT_TRUE(qualquer.accepts(outro.get()));
    EXPECT_FALSE(qualquer.accepts(ouro.get()));
    EXPECT_FALSE(qualquer.accepts(nullptr));
    EXPECT_TRUE(seletiva.accepts(vendido.get()));
    EXPECT_FALSE(seletiva.accepts(outro.get())) << "stock is compared by identity";
    EXPECT_FALSE(seletiva.accepts(ouro.get())) << "currency is never bought back";
    EXPECT_TRUE(seletiva.sells(vendido.get()));
    EXPECT_FALSE(seletiva.sells(outro.get()));
}

TEST(ShopData, refuses_to_pay_more_than_it_charges) {
    ShopData loja;
    EXPECT_EQ(loja.refusal(), "");
    // Equal rates are still accepted; the refusal starts once the buyback rate passes the price,
    // as 0.6 does over 0.5.
    loja.price_multiplier = 0.5;
    loja.buyback_rate = 0.5;
    EXPECT_EQ(loja.refusal(), "");
    loja.buyback_rate = 0.6;
    EXPECT_NE(loja.refusal(), "");
}

}  // namespace
