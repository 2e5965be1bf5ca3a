/*
 * Checks how a loot table turns random draws into drops. A ScriptedRng hands out prepared numbers,
 * so each test decides the chance draw and the quantity draw itself. A real number is drawn first
 * and compared with the entry's chance, and an integer quantity follows only on a hit. One test
 * covers single entries at their limits, the other the order of draws across a whole table.
 */
#include "src/core/loot_table.hpp"

#include <gtest/gtest.h>

#include "engine/os/scripted_rng.hpp"
#include "src/core/item_data.hpp"
#include "src/core/loot_entry.hpp"

namespace {

std::shared_ptr<const LootEntry> entry(std::shared_ptr<const ItemData> item, double chance, int64_t min_q, int64_t max_q) {
    auto e = std::make_shared<LootEntry>();
    e->item = std::move(item);
    e->chance = chance;
    e->min_quantity = min_q;
    e->max_quantity = max_q;
    return e;
}

TEST(LootTable, each_entry_rolls_its_chance_then_its_quantity) {
    struct Caso {
        const char* nome;
        double chance;
        int64_t min_q, max_q;
        double sorteio;
        int64_t quantidade_sorteada;
        int64_t esperado;  // 0: no drop
    };
    // A draw hits when it is at most the chance, which is why 0.0 hits a chance of 0. With bounds
    // 5 and 2 the scripted 9 comes out as 5, the larger bound, and a quantity of zero or less
    // gives no drop at all.
    const Caso CASOS[] = {
        {"chance 1 always drops", 1.0, 1, 1, 0.999, 1, 1},
        {"chance 0 drops on an exact 0", 0.0, 1, 1, 0.0, 1, 1},
        {"chance 0 misses anything above", 0.0, 1, 1, 0.001, 1, 0},
        {"a draw equal to the chance drops", 0.5, 1, 1, 0.5, 1, 1},
        {"a draw above the chance misses", 0.5, 1, 1, 0.51, 1, 0},
        {"quantity inside the range", 1.0, 2, 5, 0.0, 4, 4},
        {"quantity bounds in either order", 1.0, 5, 2, 0.0, 9, 5},
        {"quantity 0 to 0 never drops", 1.0, 0, 0, 0.0, 0, 0},
        {"a negative quantity never drops", 1.0, -3, -1, 0.0, -2, 0},
    };
    auto pocao = std::make_shared<ItemData>();
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        LootTable tabela;
        tabela.entries = {entry(pocao, c.chance, c.min_q, c.max_q)};
        engine::ScriptedRng rng;
        rng.push_real(c.sorteio);
        // Queued for every case, though a miss leaves it unused, so this test does not check for
        // leftovers.
        rng.push_int(c.quantidade_sorteada);
        const auto drops = tabela.roll(rng);
        if (c.esperado == 0) {
            EXPECT_TRUE(drops.empty());
        } else {
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(drops[0].first, pocao);
            EXPECT_EQ(drops[0].second, c.esperado);
        }
    }
}

TEST(LootTable, entries_roll_in_order_and_independently) {
    auto ouro = std::make_shared<ItemData>();
    auto osso = std::make_shared<ItemData>();
    LootTable tabela;
    // Gold appears twice to show that two hits on one item stay two separate drops.
    tabela.entries = {entry(ouro, 0.8, 1, 10), nullptr, entry(nullptr, 1.0, 1, 1), entry(osso, 0.3, 1, 1),
                      entry(ouro, 0.5, 1, 1)};
    engine::ScriptedRng rng;
    // gold hits and draws 7; the empty entries draw nothing; bone misses; the second gold hits.
    rng.push_real(0.1);
    rng.push_int(7);
    rng.push_real(0.9);
    rng.push_real(0.2);
    // A range of 1 to 1 still takes an integer draw.
    rng.push_int(1);
    const auto drops = tabela.roll(rng);
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0], (LootTable::Drop{ouro, 7}));
    EXPECT_EQ(drops[1], (LootTable::Drop{ouro, 1}));
    // Empty queues prove the count: three reals for the three usable entries, two integers for the
    // two hits.
    EXPECT_EQ(rng.pending_reals(), 0u);
    EXPECT_EQ(rng.pending_ints(), 0u);
}

}  // namespace
