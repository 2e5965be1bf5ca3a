/*
 * Checks the vault: moving gold and item stacks between it and a backpack, and its saved form.
 * `BankTest::montar` builds both containers from short slot lists by loading them like a save, and
 * the tables then run one transfer per case and compare both sides afterwards. A refused transfer
 * must leave both sides unchanged and emit no signal. The last test follows a save through a round
 * trip and through input that is too long or of the wrong type.
 */
#include "src/entities/components/bank_component.hpp"

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/core/tetos_de_ouro.hpp"
#include "src/entities/components/inventory_component.hpp"
#include "tests/src/entities/components/posses_de_teste.hpp"

namespace {

using engine::Variant;
using Entrada = PossesDeTeste::Entrada;
constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();
constexpr int64_t TETO = TetosDeOuro::MAIOR;

class BankTest : public ::testing::Test {
protected:
    // Replaces both containers, so that each case of a table starts afresh. It returns void
    // because ASSERT_TRUE can only be used in functions that do.
    void montar(int64_t n_mochila, const std::vector<Entrada>& na_mochila, int64_t n_cofre,
                const std::vector<Entrada>& no_cofre) {
        mochila = std::make_unique<InventoryComponent>();
        mochila->slot_count = n_mochila;
        ASSERT_TRUE(mochila->from_save({{"slots", PossesDeTeste::slots_salvos(na_mochila)}}, posses.registry));
        cofre = std::make_unique<BankComponent>();
        cofre->slot_count = n_cofre;
        ASSERT_TRUE(cofre->from_save({{"slots", PossesDeTeste::slots_salvos(no_cofre)}}, posses.registry));
        // The counter is connected after the loads, because `from_save` emits `changed` too and
        // would otherwise be counted as part of the transfer.
        mudancas = 0;
        cofre->changed.connect([this] { ++mudancas; });
    }

    // Declared first, so the registry is built before the containers loaded from it and destroyed
    // after them.
    PossesDeTeste posses;
    engine::testing::LogCapture log;
    std::unique_ptr<InventoryComponent> mochila;
    std::unique_ptr<BankComponent> cofre;
    int mudancas = 0;
};

TEST_F(BankTest, gold_moves_between_wallet_and_vault) {
    struct Caso {
        const char* nome;
        bool depositar;
        int64_t carteira, cofre, quanto;
        bool ok;
        int64_t carteira_depois, cofre_depois;
    };
    // A transfer is all or nothing: 100 out of a wallet of 80 moves nothing instead of 80. The
    // receiving side is held to the gold ceiling in both directions, so TETO - 10 takes 10 but not
    // 11. The cases near MAXIMO make sure that checking the sum does not overflow.
    const Caso CASOS[] = {
        {"deposit", true, 80, 0, 50, true, 30, 50},
        {"deposit all", true, 80, 10, 80, true, 0, 90},
        {"deposit more than the wallet", true, 80, 0, 100, false, 80, 0},
        {"deposit zero", true, 80, 0, 0, false, 80, 0},
        {"deposit a negative amount", true, 80, 50, -20, false, 80, 50},
        {"deposit past the vault's range", true, 80, MAXIMO - 5, 10, false, 80, MAXIMO - 5},
        {"deposit up to the gold ceiling", true, 80, TETO - 10, 10, true, 70, TETO},
        {"deposit past the gold ceiling", true, 80, TETO - 10, 11, false, 80, TETO - 10},
        {"withdraw", false, 0, 50, 20, true, 20, 30},
        {"withdraw more than the vault", false, 0, 50, 51, false, 0, 50},
        {"withdraw zero", false, 5, 50, 0, false, 5, 50},
        {"withdraw a negative amount", false, 5, 50, -5, false, 5, 50},
        {"withdraw past the wallet's range", false, MAXIMO - 5, 50, 10, false, MAXIMO - 5, 50},
        {"withdraw up to the gold ceiling", false, TETO - 10, 50, 10, true, TETO, 40},
        {"withdraw past the gold ceiling", false, TETO - 10, 50, 11, false, TETO - 10, 50},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        montar(2, {}, 2, {});
        mochila->gold = c.carteira;
        cofre->gold = c.cofre;
        std::vector<int64_t> avisos;
        // `gold_changed` carries the vault's new total, not the amount moved, and must fire once
        // on success and not at all on refusal.
        cofre->gold_changed.connect([&](int64_t total) { avisos.push_back(total); });
        const bool ok = c.depositar ? cofre->deposit_gold(mochila.get(), c.quanto)
                                    : cofre->withdraw_gold(mochila.get(), c.quanto);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(mochila->gold, c.carteira_depois);
        EXPECT_EQ(cofre->gold, c.cofre_depois);
        EXPECT_EQ(avisos, ok ? std::vector<int64_t>{c.cofre_depois} : std::vector<int64_t>{});
    }
    // A missing backpack is refused in both directions instead of being dereferenced.
    EXPECT_FALSE(cofre->deposit_gold(nullptr, 5));
    EXPECT_FALSE(cofre->withdraw_gold(nullptr, 5));
}

TEST_F(BankTest, depositing_and_withdrawing_stacks) {
    struct Caso {
        const char* nome;
        bool depositar;
        std::vector<Entrada> mochila, cofre;
        int64_t indice;
        bool ok;
        std::vector<Entrada> mochila_depois, cofre_depois;
    };
    // Unlike gold, stacks may move in part. With 88 arrows in a slot that holds 100, 12 of 30 go
    // in and 18 stay behind. Potions stack to 10, so 6 onto a 7 fill it with 3 and open a new slot
    // with the other 3. Moving nothing at all counts as failure.
    const Caso CASOS[] = {
        {"a stack of 30 into room for 12", true, {E("flecha", 30)}, {E("flecha", 88), E("osso", 1)}, 0, true,
         {E("flecha", 18)}, {E("flecha", 100), E("osso", 1)}},
        {"a whole stack", true, {VAZIO, E("pocao", 6)}, {E("pocao", 7), VAZIO}, 1, true, {VAZIO, VAZIO},
         {E("pocao", 10), E("pocao", 3)}},
        {"currency never goes in", true, {E("gold", 5)}, {VAZIO, VAZIO}, 0, false, {E("gold", 5)}, {VAZIO, VAZIO}},
        {"an empty backpack slot", true, {VAZIO}, {VAZIO, VAZIO}, 0, false, {VAZIO}, {VAZIO, VAZIO}},
        {"outside the backpack", true, {E("osso", 1)}, {VAZIO, VAZIO}, 5, false, {E("osso", 1)}, {VAZIO, VAZIO}},
        {"a full vault", true, {E("osso", 1)}, {E("pocao", 10), E("osso", 1)}, 0, false, {E("osso", 1)},
         {E("pocao", 10), E("osso", 1)}},
        {"withdraw a stack", false, {VAZIO}, {E("pocao", 4), VAZIO}, 0, true, {E("pocao", 4)}, {VAZIO, VAZIO}},
        {"withdraw what fits", false, {E("pocao", 7)}, {VAZIO, E("pocao", 9)}, 1, true, {E("pocao", 10)},
         {VAZIO, E("pocao", 6)}},
        {"withdraw into a full backpack", false, {E("osso", 1)}, {E("pocao", 4), VAZIO}, 0, false, {E("osso", 1)},
         {E("pocao", 4), VAZIO}},
        {"withdraw an empty slot", false, {VAZIO}, {VAZIO, VAZIO}, 1, false, {VAZIO}, {VAZIO, VAZIO}},
        {"withdraw outside the vault", false, {VAZIO}, {VAZIO, VAZIO}, -1, false, {VAZIO}, {VAZIO, VAZIO}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        // The backpack gets exactly as many slots as the case lists, so a list without VAZIO means
        // a backpack without a free slot.
        montar(static_cast<int64_t>(c.mochila.size()), c.mochila, 2, c.cofre);
        const bool ok = c.depositar ? cofre->deposit_item(mochila.get(), c.indice)
                                    : cofre->withdraw_item(mochila.get(), c.indice);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(PossesDeTeste::compacto(mochila->slots()), c.mochila_depois);
        EXPECT_EQ(PossesDeTeste::compacto(cofre->slots()), c.cofre_depois);
        // One transfer gives one `changed`, even when the stack is split over two vault slots.
        EXPECT_EQ(mudancas, ok ? 1 : 0);
    }
    EXPECT_FALSE(cofre->deposit_item(nullptr, 0));
    EXPECT_FALSE(cofre->withdraw_item(nullptr, 0));
}

TEST_F(BankTest, the_save_dictionary) {
    montar(1, {}, 3, {E("osso", 1), VAZIO, E("flecha", 40)});
    cofre->gold = 1234;
    const Variant salvo = cofre->to_save();
    // Empty slots are saved as null, so the items after them keep their positions; the arrows are
    // found again at index 2 below.
    EXPECT_EQ(salvo.dump(), R"({"gold":1234,"slots":[{"id":"osso","qtd":1},null,{"id":"flecha","qtd":40}]})");

    BankComponent outro;
    EXPECT_EQ(outro.slots().size(), 40u);
    std::vector<std::string> sinais;
    outro.changed.connect([&] { sinais.emplace_back("changed"); });
    outro.gold_changed.connect([&](int64_t g) { sinais.push_back("gold " + std::to_string(g)); });
    ASSERT_TRUE(outro.from_save(salvo, posses.registry));
    // The slots are announced before the gold, and a load reports both.
    EXPECT_EQ(sinais, (std::vector<std::string>{"changed", "gold 1234"}));
    // The save holds 3 slots, but the vault keeps its default size of 40: a short save does not
    // shrink it.
    EXPECT_EQ(outro.slots().size(), 40u);
    EXPECT_EQ(outro.used_slots(), 2);
    EXPECT_EQ(outro.slot_at(2)->quantity, 40);

    // A longer vault raises the size it keeps.
    Variant longo = Variant::array();
    for (int i = 0; i < 45; ++i) {
        longo.push_back(Variant{{"id", "osso"}, {"qtd", 1}});
    }
    // Negative gold in a save is loaded as 0, and the load still succeeds.
    ASSERT_TRUE(outro.from_save({{"gold", -3}, {"slots", longo}}, posses.registry));
    EXPECT_EQ(outro.slots().size(), 45u);
    EXPECT_EQ(outro.slot_count, 45);
    EXPECT_EQ(outro.gold, 0);
    EXPECT_EQ(outro.used_slots(), 45);

    // Input that is not a dictionary is rejected before anything is replaced, so the 45 items of
    // the previous load must still be there.
    for (const Variant& ruim : {Variant(nullptr), Variant::array(), Variant(false)}) {
        EXPECT_FALSE(outro.from_save(ruim, posses.registry));
        EXPECT_EQ(outro.used_slots(), 45);
    }
    EXPECT_FALSE(outro.from_save(salvo)) << "detached, no registry";
}

}  // namespace
