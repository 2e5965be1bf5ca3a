/*
 * Checks the backpack: stacking items into slots, the gold wallet, removal, extra slots from a
 * bag, and the save record. Most tests are tables whose rows each build a fresh detached backpack
 * by restoring a record, then connect the signals, act, and compare slots, gold and announcements.
 * Slots are compared in a compact form of id and quantity supplied by the shared helper. A
 * recurring rule is that odd input, such as negative counts, bad indices or malformed records,
 * must neither create goods nor lose them silently.
 */
#include "src/entities/components/inventory_component.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/tetos_de_ouro.hpp"
#include "tests/src/entities/components/posses_de_teste.hpp"

namespace {

using engine::Variant;
using Entrada = PossesDeTeste::Entrada;
// The largest count a caller can pass, used to show that sums near the limit saturate or leave a
// remainder instead of overflowing.
constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();

class InventoryTest : public ::testing::Test {
protected:
    // A detached backpack of `n` slots holding `entradas`.
    std::unique_ptr<InventoryComponent> mochila(int64_t n, const std::vector<Entrada>& entradas = {}) {
        auto inv = std::make_unique<InventoryComponent>();
        // Has to be set before the restore, which pads the slot list up to this size.
        inv->slot_count = n;
        EXPECT_TRUE(inv->from_save({{"gold", 0}, {"slots", PossesDeTeste::slots_salvos(entradas)}}, posses.registry));
        return inv;
    }

    // Call this after mochila(), so that the signals of the initial restore stay out of the list.
    // The lambdas write to the fixture's single list, whichever backpack emits.
    void escutar(InventoryComponent& inv) {
        inv.changed.connect([this] { sinais.emplace_back("changed"); });
        inv.gold_changed.connect([this](int64_t total) { sinais.push_back("gold " + std::to_string(total)); });
        inv.item_added.connect([this](const InventoryComponent::Item& item, int64_t q) {
            sinais.push_back("added " + item->id + " " + std::to_string(q));
        });
        inv.full.connect([this](const InventoryComponent::Item& item, int64_t q) {
            sinais.push_back("full " + item->id + " " + std::to_string(q));
        });
    }

    PossesDeTeste posses;
    engine::testing::LogCapture log;
    std::vector<std::string> sinais;
};

TEST_F(InventoryTest, adding_stacks_in_slot_order) {
    struct Caso {
        const char* nome;
        int64_t n;
        std::vector<Entrada> antes;
        const char* item;
        int64_t quantidade;
        std::vector<Entrada> depois;
        // What add() returns: the units that did not fit. Zero, negative counts and a missing item
        // also answer 0, since nothing valid was left over.
        int64_t sobra;
        std::vector<std::string> sinais;
        int64_t ouro;
    };
    // Existing stacks are topped up first, then empty slots are used. In the second row 6 potions
    // meet stacks of 7 and 9: 3 go to slot 0, 1 to slot 3, and the last 2 open slot 2. A partial
    // fit announces both parts: a stack of 8 takes 2 of 5, so "added" says 2 and "full" says 3.
    // Gold enters even a full backpack, and without "changed", because no slot was altered.
    const Caso CASOS[] = {
        {"25 of a stack of 10 into an empty backpack", 4, {}, "pocao", 25,
         {E("pocao", 10), E("pocao", 10), E("pocao", 5), VAZIO}, 0, {"changed", "added pocao 25"}, 0},
        {"tops up the stacks in slot order before an empty slot", 4,
         {E("pocao", 7), E("osso", 1), VAZIO, E("pocao", 9)}, "pocao", 6,
         {E("pocao", 10), E("osso", 1), E("pocao", 2), E("pocao", 10)}, 0, {"changed", "added pocao 6"}, 0},
        {"one per slot for what does not stack", 4, {VAZIO, E("osso", 1)}, "osso", 3,
         {E("osso", 1), E("osso", 1), E("osso", 1), E("osso", 1)}, 0, {"changed", "added osso 3"}, 0},
        {"a full backpack", 2, {E("osso", 1), E("osso", 1)}, "pocao", 4, {E("osso", 1), E("osso", 1)}, 4,
         {"full pocao 4"}, 0},
        {"a partial fit", 2, {E("pocao", 8), E("osso", 1)}, "pocao", 5, {E("pocao", 10), E("osso", 1)}, 3,
         {"changed", "added pocao 2", "full pocao 3"}, 0},
        {"gold goes to the wallet", 1, {E("osso", 1)}, "gold", 30, {E("osso", 1)}, 0, {"gold 30", "added gold 30"},
         30},
        {"nothing for zero", 2, {}, "pocao", 0, {VAZIO, VAZIO}, 0, {}, 0},
        {"nothing for a negative count", 2, {E("pocao", 3)}, "pocao", -5, {E("pocao", 3), VAZIO}, 0, {}, 0},
        {"nothing for no item", 2, {}, "nada", 5, {VAZIO, VAZIO}, 0, {}, 0},
        {"the largest count leaves the rest over", 2, {}, "flecha", MAXIMO, {E("flecha", 100), E("flecha", 100)},
         MAXIMO - 200, {"changed", "added flecha 200", "full flecha " + std::to_string(MAXIMO - 200)}, 0},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        auto inv = mochila(c.n, c.antes);
        sinais.clear();
        escutar(*inv);
        EXPECT_EQ(inv->add(posses.item(c.item), c.quantidade), c.sobra);
        EXPECT_EQ(PossesDeTeste::compacto(inv->slots()), c.depois);
        EXPECT_EQ(sinais, c.sinais);
        EXPECT_EQ(inv->gold, c.ouro);
    }
}

TEST_F(InventoryTest, space_counts_and_lookups) {
    // All three slots are taken, but the last potion stack is at 4 of 10, so potions still fit
    // while bones and arrows do not.
    auto inv = mochila(3, {E("pocao", 10), E("osso", 1), E("pocao", 4)});
    EXPECT_EQ(inv->count_of(posses.item("pocao").get()), 14);
    EXPECT_EQ(inv->count_of(posses.item("osso").get()), 1);
    EXPECT_EQ(inv->count_of(nullptr), 0);
    EXPECT_EQ(inv->used_slots(), 3);
    // Asserted, not just expected, because the next line dereferences it.
    ASSERT_NE(inv->slot_at(2), nullptr);
    EXPECT_EQ(inv->slot_at(2)->quantity, 4);
    // Index 3 is one past the end; both ends answer null.
    EXPECT_EQ(inv->slot_at(3), nullptr);
    EXPECT_EQ(inv->slot_at(-1), nullptr);

    struct Caso {
        const char* item;
        bool cheia, espaco;
    };
    // In a full backpack only a stack below its limit or the wallet takes more.
    const Caso CASOS[] = {{"pocao", true, true}, {"osso", true, false},  {"flecha", true, false},
                          {"gold", true, true},  {"nada", true, true},   {"osso", false, true}};
    // The counterpart with a free slot, where a bone that the full backpack refuses does fit.
    auto com_vazio = mochila(2, {E("osso", 1)});
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ((c.cheia ? *inv : *com_vazio).has_space_for(posses.item(c.item).get()), c.espaco);
    }
    // One slot holding a stack at its limit: the same item is present, yet there is no room to top
    // up.
    auto lotada = mochila(1, {E("pocao", 10)});
    EXPECT_FALSE(lotada->has_space_for(posses.item("pocao").get()));
}

TEST_F(InventoryTest, the_wallet) {
    struct Caso {
        const char* nome;
        int64_t antes;
        bool gastar;
        int64_t quanto;
        // Read only in the spending rows; add_gold is called without looking at an answer.
        bool resposta;
        int64_t depois;
        bool sinal;
    };
    // Additions clamp at both ends: 30 with -50 stops at 0, and one below the maximum plus 5 stops
    // at the maximum. Spending is all or nothing, so 31 out of 30 fails and leaves 30. Spending
    // zero or less succeeds without touching the balance; subtracting -30 would otherwise turn 30
    // into 60.
    const Caso CASOS[] = {
        {"add", 30, false, 20, true, 50, true},
        {"a negative amount subtracts", 30, false, -10, true, 20, true},
        {"never below zero", 30, false, -50, true, 0, true},
        {"zero is nothing", 30, false, 0, true, 30, false},
        {"saturates at the top", MAXIMO - 1, false, 5, true, MAXIMO, true},
        {"spend", 30, true, 30, true, 0, true},
        {"too little", 30, true, 31, false, 30, false},
        {"spending nothing succeeds", 30, true, 0, true, 30, false},
        {"spending a negative amount mints nothing", 30, true, -30, true, 30, false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        auto inv = mochila(1);
        // Written straight to the field before listening, so the count below covers only the call
        // under test.
        inv->gold = c.antes;
        sinais.clear();
        escutar(*inv);
        if (c.gastar) {
            EXPECT_EQ(inv->spend_gold(c.quanto), c.resposta);
        } else {
            inv->add_gold(c.quanto);
        }
        EXPECT_EQ(inv->gold, c.depois);
        // One signal when the balance moved, none when it stayed, whether the call was refused or
        // had nothing to do.
        EXPECT_EQ(sinais.size(), c.sinal ? 1u : 0u);
    }
}

TEST_F(InventoryTest, coins_go_in_only_up_to_the_gold_ceiling) {
    struct Caso {
        const char* nome;
        int64_t antes, moedas;
        int64_t sobra, depois;
        bool cabe_antes;
    };
    // Coins added as an item stop at this ceiling and the excess is returned, so the caller still
    // holds it. With 50 of room and 80 coins, 50 go in and 30 come back.
    constexpr int64_t TETO = TetosDeOuro::MAIOR;
    const Caso CASOS[] = {
        {"all fit", 100, 50, 0, 150, true},
        {"up to the ceiling exactly", TETO - 50, 50, 0, TETO, true},
        {"the rest stays out", TETO - 50, 80, 30, TETO, true},
        {"a full wallet takes none", TETO, 10, 10, TETO, false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        auto inv = mochila(1);
        inv->gold = c.antes;
        // Asked before adding. True means that at least one coin fits, not that the whole amount
        // does: the third row answers true and still leaves 30 over.
        EXPECT_EQ(inv->has_space_for(posses.item("gold").get()), c.cabe_antes);
        EXPECT_EQ(inv->add(posses.item("gold"), c.moedas), c.sobra);
        EXPECT_EQ(inv->gold, c.depois);
    }
}

TEST_F(InventoryTest, removing_never_mints) {
    struct Caso {
        const char* nome;
        int64_t indice, quantidade;
        Entrada depois;
        bool sinal;
    };
    // The quantity is capped by the stack, so 50 from a stack of 5 just empties it. A negative
    // count has to be ignored, since subtracting -20 from 5 would make 25. Slot 1 exists but is
    // empty, while 7 and -1 lie outside the two slots; none of these may signal.
    const Caso CASOS[] = {
        {"one", 0, 1, E("pocao", 4), true},
        {"the whole stack", 0, 5, VAZIO, true},
        {"more than the stack", 0, 50, VAZIO, true},
        {"zero", 0, 0, E("pocao", 5), false},
        {"a negative count", 0, -20, E("pocao", 5), false},
        {"an empty slot", 1, 1, E("pocao", 5), false},
        {"outside the array", 7, 1, E("pocao", 5), false},
        {"a negative index", -1, 1, E("pocao", 5), false},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        auto inv = mochila(2, {E("pocao", 5)});
        sinais.clear();
        escutar(*inv);
        inv->remove_at(c.indice, c.quantidade);
        EXPECT_EQ(PossesDeTeste::compacto(inv->slots())[0], c.depois);
        EXPECT_EQ(!sinais.empty(), c.sinal);
    }
}

TEST_F(InventoryTest, a_bag_taken_off_never_deletes_an_item) {
    auto inv = std::make_unique<InventoryComponent>();
    escutar(*inv);
    // The capacity without a bag is 20, so a bonus of 8 gives the 28 slots below.
    EXPECT_EQ(inv->capacidade(), 20);
    inv->definir_bolsa(8);
    EXPECT_EQ(inv->slots().size(), 28u);
    ASSERT_TRUE(inv->from_save({{"slots", PossesDeTeste::slots_salvos({})}}, posses.registry));
    EXPECT_EQ(inv->slots().size(), 28u) << "a restore keeps the bag's slots";

    // Places a bone at index 25, inside the bag's extra slots, which start at index 20.
    Variant salvos = Variant::array();
    for (int i = 0; i < 25; ++i) {
        salvos.push_back(nullptr);
    }
    salvos.push_back({{"id", "osso"}, {"qtd", 1}});
    ASSERT_TRUE(inv->from_save({{"slots", salvos}}, posses.registry));
    sinais.clear();
    inv->definir_bolsa(0);
    // Without the bag the size would be 20, but the bone at index 25 holds the array at 26. Only
    // the empty slots behind it, 26 and 27, are cut.
    EXPECT_EQ(inv->slots().size(), 26u);
    ASSERT_NE(inv->slot_at(25), nullptr);
    EXPECT_EQ(inv->slot_at(25)->item->id, "osso");
    EXPECT_EQ(inv->capacidade(), 26);
    EXPECT_EQ(sinais, (std::vector<std::string>{"changed"}));
    // Counts as a bonus of zero, which is already in force, so no second "changed" is sent.
    inv->definir_bolsa(-4);
    EXPECT_EQ(sinais.size(), 1u) << "a negative bonus is none, as before";
    inv->remove_at(25);
    // With the bone gone nothing holds the array open, and it shrinks to 20 + 2 = 22.
    inv->definir_bolsa(2);
    EXPECT_EQ(inv->slots().size(), 22u);
}

TEST_F(InventoryTest, the_slot_normaliser) {
    struct Caso {
        const char* nome;
        Variant salvos;
        // A floor on the number of slots returned, not a limit: a longer record, or items that
        // need more room, give a longer list.
        int64_t minimo;
        std::vector<Entrada> esperado;
    };
    // Stacks of one item merge towards the front, up to the limit. Three stacks of 8 potions make
    // 24, which become 10, 10 and 4 in the slots they already held, around the bone in slot 1.
    // Three bones in one entry need three slots, so the list grows past its minimum of 2. Entries
    // that cannot be read still leave an empty slot each, so five bad entries give five slots, and
    // skipping one does not shift those after it.
    const Caso CASOS[] = {
        {"a stack above its limit spreads into free slots", PossesDeTeste::slots_salvos({E("pocao", 25)}), 3,
         {E("pocao", 10), E("pocao", 10), E("pocao", 5)}},
        {"split stacks merge into the earliest slot",
         PossesDeTeste::slots_salvos({VAZIO, VAZIO, E("pocao", 4), VAZIO, VAZIO, VAZIO, VAZIO, E("pocao", 3)}), 8,
         {VAZIO, VAZIO, E("pocao", 7), VAZIO, VAZIO, VAZIO, VAZIO, VAZIO}},
        {"merged stacks fill to the limit in order",
         PossesDeTeste::slots_salvos({E("pocao", 8), E("osso", 1), E("pocao", 8), E("pocao", 8)}), 4,
         {E("pocao", 10), E("osso", 1), E("pocao", 10), E("pocao", 4)}},
        {"extras of what does not stack are appended", PossesDeTeste::slots_salvos({E("osso", 3)}), 2,
         {E("osso", 1), E("osso", 1), E("osso", 1)}},
        {"a zero or negative quantity restores nothing",
         PossesDeTeste::slots_salvos({E("pocao", 0), E("osso", -4), E("flecha", 2)}), 3,
         {VAZIO, VAZIO, E("flecha", 2)}},
        {"a missing quantity is one", Variant::array({{{"id", "pocao"}}}), 1, {E("pocao", 1)}},
        {"unknown ids and non-dictionaries are skipped",
         Variant::array({{{"id", "dragao"}, {"qtd", 2}}, 5, "osso", Variant::array(), {{"id", 7}}}), 2,
         {VAZIO, VAZIO, VAZIO, VAZIO, VAZIO}},
        {"gold in a slot stays what it was", PossesDeTeste::slots_salvos({E("gold", 3)}), 1, {E("gold", 3)}},
        {"not a list", Variant("slots"), 2, {VAZIO, VAZIO}},
        {"a negative minimum", Variant::array(), -5, {}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(PossesDeTeste::compacto(InventoryComponent::restaurar_slots(posses.registry, c.salvos, c.minimo)),
                  c.esperado);
    }
}

TEST_F(InventoryTest, a_record_never_makes_unbounded_slots) {
    // Bones take one slot each, so this quantity would ask for 10^12 slots. The result stops at
    // MAX_SLOTS and the log reports the units that were discarded.
    const auto um_milhao = InventoryComponent::restaurar_slots(
        posses.registry, PossesDeTeste::slots_salvos({E("osso", 1'000'000'000'000)}), 20);
    EXPECT_EQ(um_milhao.size(), ItemSlots::MAX_SLOTS);
    EXPECT_TRUE(log.said({"Save:", "descartados"}));

    Variant muitos = Variant::array();
    for (std::size_t i = 0; i < 3 * ItemSlots::MAX_SLOTS; ++i) {
        muitos.push_back(nullptr);
    }
    // Sits at index 3 * MAX_SLOTS, far beyond the cap. Cutting the list off at the cap would lose
    // the arrows, so they must be moved to the first free slot.
    muitos.push_back({{"id", "flecha"}, {"qtd", 5}});
    const auto longos = InventoryComponent::restaurar_slots(posses.registry, muitos, 20);
    ASSERT_EQ(longos.size(), ItemSlots::MAX_SLOTS);
    EXPECT_EQ(PossesDeTeste::compacto(longos)[0], E("flecha", 5)) << "an entry past the cap moves into a free slot";

    // The holder's own minimum is no record's claim: above the cap it keeps every slot.
    const std::size_t grande = ItemSlots::MAX_SLOTS + 20;
    std::vector<Entrada> cheia(grande, E("osso", 1));
    const auto todos = InventoryComponent::restaurar_slots(posses.registry, PossesDeTeste::slots_salvos(cheia),
                                                           static_cast<int64_t>(grande));
    EXPECT_EQ(PossesDeTeste::compacto(todos), cheia);
}

TEST_F(InventoryTest, the_save_dictionary) {
    auto inv = mochila(4, {E("pocao", 6), VAZIO, E("osso", 1)});
    inv->add_gold(75);
    const Variant salvo = inv->to_save();
    // Empty slots are written as null, including the trailing one, so positions and size survive
    // the round trip.
    EXPECT_EQ(salvo.dump(),
              R"({"gold":75,"slots":[{"id":"pocao","qtd":6},null,{"id":"osso","qtd":1},null]})");

    auto outra = std::make_unique<InventoryComponent>();
    escutar(*outra);
    ASSERT_TRUE(outra->from_save(salvo, posses.registry));
    // A restore sends one "changed" and then the gold total. It does not announce items as
    // "added".
    EXPECT_EQ(sinais, (std::vector<std::string>{"changed", "gold 75"}));
    // The record has 4 slots but this backpack keeps its default of 20, so 16 nulls follow.
    EXPECT_EQ(outra->to_save().dump(),
              R"({"gold":75,"slots":[{"id":"pocao","qtd":6},null,{"id":"osso","qtd":1},null,)"
              R"(null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,null]})");
    EXPECT_EQ(outra->slot_at(0)->item, posses.item("pocao")) << "one shared definition per id";

    // A dictionary with unusable values is still accepted: negative gold becomes 0 and a slot list
    // that is no list gives 20 empty slots.
    ASSERT_TRUE(outra->from_save({{"gold", -40}, {"slots", "x"}}, posses.registry));
    EXPECT_EQ(outra->gold, 0);
    EXPECT_EQ(outra->used_slots(), 0);
    EXPECT_EQ(outra->slots().size(), 20u);

    // Restores good contents first, so the loop can prove that a record which is no dictionary
    // changes nothing and signals nothing.
    ASSERT_TRUE(outra->from_save(salvo, posses.registry));
    sinais.clear();
    for (const Variant& ruim : {Variant(nullptr), Variant::array({75}), Variant(3)}) {
        EXPECT_FALSE(outra->from_save(ruim, posses.registry));
    }
    EXPECT_TRUE(sinais.empty());
    EXPECT_EQ(outra->gold, 75);
    EXPECT_EQ(outra->used_slots(), 2);

    // Detached from any tree there is no registry to restore over.
    EXPECT_FALSE(outra->from_save(salvo));
    EXPECT_TRUE(log.said({"Save:", "Inventory"}));
}

}  // namespace
