/*
 * Checks how damage dealt to a monster is recorded, grouped and turned into shares of a reward.
 * record keeps one entry per player, groups merges the entries of party members and drops lapsed
 * ones, and shares splits an amount among the resulting units by damage. Times are passed in as
 * plain numbers, so no clock is needed.
 */
#include "src/entities/monster/damage_ledger.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using Unit = DamageLedger::Unit;
// Milliseconds, so 120 seconds.
constexpr int64_t TEMPO = 120000;
constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();

TEST(DamageLedger, shares_follow_the_largest_remainder) {
    struct Caso {
        const char* nome;
        int64_t xp;
        std::vector<Unit> units;
        std::vector<int64_t> esperado;
    };
    // A unit here is its name, its damage, its order of first hit and its players. Three equal
    // units sharing 10 get 3 each, and the point left over goes to the earliest. With damage 2 and
    // 1, 100 splits into 66.67 and 33.33, so the larger remainder makes it 67 and 33.
    const Caso casos[] = {
        {"three equal", 10, {{"solo:a", 1, 0, {}}, {"solo:b", 1, 1, {}}, {"solo:c", 1, 2, {}}}, {4, 3, 3}},
        {"leftover to the larger remainder", 100, {{"solo:b", 2, 1, {}}, {"solo:a", 1, 0, {}}}, {67, 33}},
        {"nothing left over", 7, {{"solo:a", 5, 0, {}}, {"solo:b", 2, 1, {}}}, {5, 2}},
        {"equal remainders go to the earlier first", 1, {{"solo:b", 1, 5, {}}, {"solo:a", 1, 2, {}}}, {0, 1}},
        {"no damage, no shares", 10, {}, {}},
        {"no reward", 0, {{"solo:a", 3, 0, {}}}, {0}},
        // 64-bit rewards and damage: the product needs more than 64 bits.
        {"huge reward and damage", MAXIMO, {{"solo:a", MAXIMO / 2, 0, {}}, {"solo:b", MAXIMO / 2, 1, {}}},
         {MAXIMO / 2 + 1, MAXIMO / 2}},
        {"huge damage", 10, {{"solo:a", MAXIMO - 1, 0, {}}, {"solo:b", 1, 1, {}}}, {10, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<int64_t> partes = DamageLedger::shares(c.xp, c.units);
        EXPECT_EQ(partes, c.esperado);
        int64_t soma = 0;
        for (int64_t p : partes) {
            soma += p;
        }
        // The parts must add up to the reward exactly. With no units there is nobody to pay and
        // the sum stays 0.
        if (!c.units.empty()) {
            EXPECT_EQ(soma, c.xp);
        }
    }
}

TEST(DamageLedger, records_clamp_and_lapse) {
    DamageLedger l;
    l.record("ana", 500, 20, 0, TEMPO);  // a killing blow counts what was left
    l.record("", 5, 100, 0, TEMPO);
    l.record("bia", 0, 100, 0, TEMPO);
    l.record("bia", 5, 0, 0, TEMPO);
    // An empty key, no damage or no health left records nothing and uses up no sequence number.
    ASSERT_EQ(l.entries().size(), 1u);
    EXPECT_EQ(l.entries()[0].damage, 20);

    l.record("bia", 3, 100, 1000, TEMPO);
    l.record("ana", 4, 100, TEMPO, TEMPO);  // exactly the time-out old: starts over, last in order
    ASSERT_EQ(l.entries().size(), 2u);
    EXPECT_EQ(l.entries()[0].key, "bia");
    EXPECT_EQ(l.entries()[1].key, "ana");
    EXPECT_EQ(l.entries()[1].damage, 4);
    // The numbers given out were 0 for ana, 1 for bia and 2 for ana's new entry, so the next is 3.
    EXPECT_EQ(l.entries()[1].first, 2);
    EXPECT_EQ(l.sequence(), 3);

    l.clear();
    EXPECT_TRUE(l.entries().empty());
    EXPECT_EQ(l.sequence(), 0);
}

TEST(DamageLedger, groups_gather_parties_and_leave_lapsed_hits_out) {
    DamageLedger l;
    l.record("solo", 50, 1000, 0, TEMPO);
    l.record("m1", 30, 1000, 10, TEMPO);
    l.record("velho", 90, 1000, 20, TEMPO);
    l.record("m2", 30, 1000, 100000, TEMPO);
    // Maps a player to a party unit. Players not listed become a unit of their own, named "solo:"
    // and their key.
    const DamageLedger::Membership grupo{{"m1", "party:7"}, {"m2", "party:7"}};

    // The oldest hit is 100 s old, so all count. Units come by falling damage: velho 90, the party
    // 30 + 30 = 60, solo 50. The party takes its first from m1, the earlier member.
    const std::vector<Unit> antes = l.groups(100000, TEMPO, grupo);
    ASSERT_EQ(antes.size(), 3u);
    EXPECT_EQ(antes[0].unit, "solo:velho");
    EXPECT_EQ(antes[1].unit, "party:7");
    EXPECT_EQ(antes[1].damage, 60);
    EXPECT_EQ(antes[1].first, 1);
    EXPECT_EQ(antes[1].players, (std::vector<std::string>{"m1", "m2"}));

    // At 120.02 s the hits of "solo" and "velho" lapsed; m1's did too, so
    // the party counts m2 alone.
    const std::vector<Unit> depois = l.groups(120020, TEMPO, grupo);
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(depois[0].unit, "party:7");
    EXPECT_EQ(depois[0].damage, 30);
    EXPECT_EQ(depois[0].players, std::vector<std::string>{"m2"});

    // Equal damage: the unit that began first leads.
    DamageLedger empate;
    empate.record("b", 5, 100, 0, TEMPO);
    empate.record("a", 5, 100, 0, TEMPO);
    // "b" hit first and leads although "a" sorts before it by name.
    const std::vector<Unit> u = empate.groups(0, TEMPO, {});
    EXPECT_EQ(u[0].unit, "solo:b");
}

}  // namespace
