/*
 * Checks which backpack slots are chosen for the potions and the weapon. Each table row lists
 * items in order, and a fresh inventory is filled from it, so an item's index in the row is the
 * slot number expected back. Items are built by small helpers that set just the fields the choice
 * may depend on, which keeps the tests free of game data files.
 */
#include "src/ui/hud/escolha_dos_slots.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "src/core/consumable_data.hpp"
#include "src/core/equipment_data.hpp"
#include "src/entities/components/inventory_component.hpp"

namespace {

using Item = std::shared_ptr<const ItemData>;

// A zero amount means the potion does not restore that value. Stacking to 2 lets the test fill a
// slot completely, so an equal potion after it must open another.
Item pocao(int64_t vida, int64_t mana) {
    auto p = std::make_shared<ConsumableData>();
    p->heals = vida;
    p->restores_mana = mana;
    p->stackable = true;
    p->max_stack = 2;
    return p;
}

Item arma(const char* categoria, int64_t poder) {
    auto a = std::make_shared<EquipmentData>();
    a->slot = EquipmentData::Slot::WEAPON;
    a->weapon_category = categoria;
    a->power = poder;
    return a;
}

Item coisa() { return std::make_shared<ItemData>(); }

TEST(EscolhaDosSlots, as_pocoes_sao_a_primeira_e_a_primeira_do_outro_tipo) {
    const Item mana = pocao(0, 50);
    const Item vida = pocao(40, 0);
    const Item ambas = pocao(40, 50);
    struct Caso {
        const char* nome;
        std::vector<Item> mochila;
        std::vector<int64_t> esperado;
    };
    // In the first row slot 0 fixes the first kind as mana, slot 1 is skipped as more of the same,
    // and slot 3 holds the first health potion, giving {0, 3}.
    const Caso casos[] = {
        {"mana, mana, outra coisa, vida", {mana, mana, coisa(), vida}, {0, 3}},
        {"so vida enche so o primeiro", {vida, coisa(), pocao(30, 0)}, {0}},
        {"a que restaura as duas conta como mana", {ambas, mana, vida}, {0, 2}},
        {"vida antes de mana", {coisa(), vida, mana}, {1, 2}},
        {"nenhuma pocao", {coisa(), arma("wand", 3)}, {}},
        {"mochila vazia", {}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        InventoryComponent mochila;
        for (const Item& i : c.mochila) {
            // One item per slot, whatever it stacks to.
            mochila.add(i, i->max_stack);
        }
        EXPECT_EQ(EscolhaDosSlots::pocoes(mochila), c.esperado);
    }
}

TEST(EscolhaDosSlots, a_arma_e_a_mais_forte_da_categoria_e_a_primeira_no_empate) {
    struct Caso {
        const char* nome;
        std::vector<Item> mochila;
        int64_t esperado;
    };
    // The answer is a slot number, with -1 when nothing fits. In the tie both wands have power 4,
    // in slots 1 and 2, and the lower slot wins.
    const Caso casos[] = {
        {"nenhuma da categoria", {arma("sword", 9), coisa()}, -1},
        {"a mais forte", {arma("wand", 3), arma("wand", 7), arma("wand", 5)}, 1},
        {"empate fica com a primeira", {coisa(), arma("wand", 4), arma("wand", 4)}, 1},
        {"outra categoria mais forte nao conta", {arma("sword", 20), arma("wand", 2)}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        InventoryComponent mochila;
        for (const Item& i : c.mochila) {
            mochila.add(i);
        }
        EXPECT_EQ(EscolhaDosSlots::arma_da_mochila(mochila, "wand"), c.esperado);
    }
}

}  // namespace
