/*
 * Follows piles on the ground from creation to their end: scattering, splitting, reservation,
 * pickup, journal and expiry. The tests put piles on the scene's map with pilha, let time run with
 * passar and then read the piles left and the players' mochila. Much of a pile's work waits for
 * time to pass, so a split or an automatic pickup shows only after passar, while can_collect,
 * in_reach and collect answer at once.
 */
#include "src/world/items/item_drop.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/os/game_fs.hpp"
#include "src/combat/pvp_combat.hpp"
#include "src/world/world_classes.hpp"
#include "tests/src/admin/diario_de_teste.hpp"
#include "tests/src/entities/monster/cena_de_monstros.hpp"

namespace {

using teste::CenaDeMonstros;
using teste::JogadorDeCena;
using Celula = Grid::Celula;

// Item, amount and cell are set before the pile enters the tree. The map owns it from then on, and
// the returned pointer is good only until the pile is collected, expires or is freed.
ItemDrop* pilha(CenaDeMonstros& c, Celula onde, int64_t quantas, std::shared_ptr<const ItemData> item = teste::moedas()) {
    auto p = std::make_unique<ItemDrop>();
    p->setup(std::move(item), quantas);
    p->colocar_em(onde);
    return c.m.mapa->add_child(std::move(p));
}

TEST(ItemDrop, scatter_takes_the_rings_in_rows_and_skips_what_is_blocked) {
    CenaDeMonstros c(12, 12);
    EXPECT_EQ(ItemDrop::scatter_cells(c.m.mapa, {5, 5}, 5),
              (std::vector<Celula>{{5, 5}, {4, 4}, {5, 4}, {6, 4}, {4, 5}}));
    EXPECT_EQ(ItemDrop::scatter_cells(c.m.mapa, {5, 5}, 1), (std::vector<Celula>{{5, 5}}));
    c.m.parede({4, 4});
    // From the corner, the ring's cells with a negative coordinate are outside the map and
    // skipped, leaving (1, 0) and (0, 1) as the next two.
    EXPECT_EQ(ItemDrop::scatter_cells(c.m.mapa, {0, 0}, 3), (std::vector<Celula>{{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_EQ(ItemDrop::scatter_cells(c.m.mapa, {5, 5}, 3), (std::vector<Celula>{{5, 5}, {5, 4}, {6, 4}}));
    // Without a map every cell counts; a closed room answers what it has.
    EXPECT_EQ(ItemDrop::scatter_cells(nullptr, {0, 0}, 2), (std::vector<Celula>{{0, 0}, {-1, -1}}));
    // A 3 by 3 room has nine cells, so asking for 20 gives nine rather than failing or repeating
    // cells.
    CenaDeMonstros sala(3, 3);
    EXPECT_EQ(ItemDrop::scatter_cells(sala.m.mapa, {1, 1}, 20).size(), 9u);
}

TEST(ItemDrop, a_heap_of_coins_splits_into_piles_at_the_end_of_the_frame) {
    struct Caso {
        int64_t heap;
        std::vector<int64_t> piles;
        std::vector<Celula> cells;
    };
    // A pile holds at most 500: 1600 is three full ones and 100 over, 999 is 500 and 499, and
    // exactly 500 stays whole. The first keeps the original cell, the others follow the scatter
    // order.
    const Caso casos[] = {
        {1600, {500, 500, 500, 100}, {{5, 5}, {4, 4}, {5, 4}, {6, 4}}},
        {999, {500, 499}, {{5, 5}, {4, 4}}},
        {500, {500}, {{5, 5}}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.heap);
        CenaDeMonstros c(12, 12);
        ItemDrop* p = pilha(c, {5, 5}, k.heap);
        // Reserved before the frame ends, so that the piles split off must carry the same owners
        // and the same end.
        p->protect({"Ana"}, 30.0);
        EXPECT_EQ(p->quantity, 500);
        c.passar(1.0 / 60.0);
        std::vector<int64_t> quantas;
        std::vector<Celula> onde;
        for (ItemDrop* d : c.lista_de_pilhas()) {
            // Adding _gold_extra exposes a surplus that was never handed out: a first pile still
            // holding the other 1100 would count 1600 instead of 500.
            quantas.push_back(d->quantity + d->_gold_extra);
            onde.push_back(d->celula());
            EXPECT_EQ(d->loot_owners, std::vector<std::string>{"Ana"});
            EXPECT_EQ(d->protected_until, p->protected_until);
        }
        EXPECT_EQ(quantas, k.piles);
        EXPECT_EQ(onde, k.cells);
    }
}

TEST(ItemDrop, a_reservation_lets_only_its_owners_until_it_ends) {
    CenaDeMonstros c;
    JogadorDeCena* ana = c.jogador("Ana", {1, 1});
    JogadorDeCena* bia = c.jogador("Bia", {2, 2});
    JogadorDeCena* oculto = c.jogador("Oculto", {3, 3});
    oculto->set_meta("admin_invisible", true);
    ItemDrop* p = pilha(c, {5, 5}, 1);
    p->protect({"Ana"}, 30.0);
    const int64_t ate = p->protected_until;
    struct Caso {
        const char* nome;
        engine::Node* quem;
        int64_t agora;
        bool pode;
    };
    // protected_until is the first moment open to others: closed at ate - 1, open at ate. The
    // hidden admin is refused even long after, while a null collector is accepted then.
    const Caso casos[] = {
        {"owner during", ana, ate - 1, true},
        {"other during", bia, ate - 1, false},
        {"other after", bia, ate, true},
        {"hidden admin after", oculto, ate + 100000, false},
        {"nobody's body after", nullptr, ate, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        EXPECT_EQ(p->can_collect(k.quem, k.agora), k.pode);
    }
    ItemDrop* livre = pilha(c, {6, 6}, 1);
    EXPECT_EQ(livre->protected_until, 0);
    EXPECT_TRUE(livre->can_collect(bia));
}

TEST(ItemDrop, coins_are_taken_by_standing_on_their_cell) {
    CenaDeMonstros c;
    JogadorDeCena* ana = c.jogador("Ana", {5, 5});
    JogadorDeCena* bia = c.jogador("Bia", {6, 5});
    ItemDrop* largada = pilha(c, {5, 5}, 40);
    largada->ignorar_coletor = ana->get_instance_id();  // Ana dropped it
    c.passar(0.5);
    EXPECT_EQ(ana->mochila->gold, 0);  // the dropper is ignored until it leaves
    EXPECT_EQ(bia->mochila->gold, 0);  // a neighbour only touches the area
    // Leaving the cell ends the dropper's exclusion, which the id going back to 0 shows.
    ana->ir({5, 7});
    c.passar(0.1);
    EXPECT_EQ(largada->ignorar_coletor, 0u);
    bia->ir({5, 5});
    c.passar(0.3);
    EXPECT_EQ(bia->mochila->gold, 40);
    EXPECT_EQ(c.pilhas(), 0);

    // Reserved coins under a stranger go to it within 0.25 s of the end.
    ItemDrop* reservada = pilha(c, {5, 5}, 7);
    // The reservation ends at 1.0 s. At 0.9 s Bia, already on the cell, still has 40; at 1.3 s,
    // past 1.0 + 0.25, she has 47 without having moved.
    reservada->protect({"Ana"}, 1.0);
    c.passar(0.9);
    EXPECT_EQ(bia->mochila->gold, 40);
    c.passar(0.4);
    EXPECT_EQ(bia->mochila->gold, 47);
}

TEST(ItemDrop, collect_needs_reach_and_undoes_a_failed_commit) {
    CenaDeMonstros c;
    JogadorDeCena* ana = c.jogador("Ana", {4, 5});
    auto pedra = std::make_shared<ItemData>();
    pedra->id = "pedra";
    ItemDrop* p = pilha(c, {5, 5}, 3, teste::moedas());
    p->ignorar_coletor = ana->get_instance_id();
    c.passar(0.05);
    ana->mochila->add_gold(10);
    // The callback decides whether the pickup stands. On false both sides go back, Ana to 10 coins
    // and the pile to 3; on true she has 13.
    EXPECT_FALSE(p->collect(ana, [] { return false; }));
    EXPECT_EQ(ana->mochila->gold, 10);
    EXPECT_EQ(p->quantity, 3);
    EXPECT_TRUE(p->collect(ana, [] { return true; }));
    EXPECT_EQ(ana->mochila->gold, 13);

    c.m.parede({6, 4});
    ItemDrop* perto = pilha(c, {7, 5}, 1, pedra);
    ItemDrop* esquina = pilha(c, {7, 4}, 1, pedra);
    struct Caso {
        const char* nome;
        Celula onde;
        ItemDrop* pilha;
        bool alcanca;
    };
    // With a wall at (6, 4), the step from (6, 5) to (7, 4) would cut its corner and is refused,
    // though the cells touch diagonally. From (7, 5) the same pile is straight above and in reach.
    const Caso casos[] = {
        {"neighbour", {6, 5}, perto, true},
        {"two cells away", {5, 5}, perto, false},
        {"diagonal past a wall's corner", {6, 5}, esquina, false},
        {"below it", {7, 5}, esquina, true},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ana->ir(k.onde);
        EXPECT_EQ(k.pilha->in_reach(ana), k.alcanca);
    }
    ana->ir({6, 5});
    EXPECT_FALSE(esquina->collect(ana));
    EXPECT_TRUE(perto->collect(ana));
    EXPECT_EQ(ana->mochila->count_of(pedra.get()), 1);
}

TEST(ItemDrop, the_journal_of_the_ground_adds_up) {
    CenaDeMonstros c;
    DiarioDeTeste diario(c.os);
    JogadorDeCena* ana = c.jogador("Ana", {1, 1});
    {
        // The scope names the origin only for what is created inside these braces. The split
        // happens in the later frame and is journalled as "ground_split".
        const ControlAudit::Scope contexto = ControlAudit::begin("monster_drop", engine::Variant{{"flow", "mint"}});
        pilha(c, {5, 5}, 1600);
    }
    c.passar(1.0 / 60.0);
    ana->ir({4, 4});  // onto the second pile
    c.passar(0.3);
    EXPECT_EQ(ana->mochila->gold, 500);

    // Adds the signed amounts, so it gives the gold still on the ground: 1600 minted, nothing
    // changed by the split, 500 picked up, 1100 left.
    auto soma = [&] {
        int64_t total = 0;
        for (const engine::Variant& linha : diario.linhas_de("gold")) {
            total += engine::read_int(linha, "amount");
        }
        return total;
    };
    EXPECT_EQ(soma(), 1100);
    const std::vector<engine::Variant> linhas = diario.linhas_de("gold");
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(engine::read_text(linhas[0], "origin"), "monster_drop");
    EXPECT_EQ(engine::read_text(linhas[0], "flow"), "mint");
    EXPECT_EQ(engine::read_int(linhas[0], "after"), 1600);
    EXPECT_EQ(engine::read_text(linhas[0], "wallet"), "ground");
    EXPECT_EQ(engine::read_text(linhas[1], "origin"), "ground_split");

    // Freed piles must be written off too, or the sum would stay at 1100.
    for (ItemDrop* p : c.lista_de_pilhas()) {
        p->queue_free();
    }
    c.passar(1.0 / 60.0);
    EXPECT_EQ(soma(), 0);
}

TEST(ItemDrop, blinks_near_its_end_and_expires) {
    CenaDeMonstros c;
    ItemDrop* p = pilha(c, {5, 5}, 1, std::make_shared<ItemData>());
    // Starting at 164 s, the pile is opaque at 164.5, blinking at 165.5 with alpha from 0.35 to
    // below 1, and gone by 180.5.
    p->set_age(164.0);
    c.passar(0.5);
    EXPECT_EQ(p->get_modulate().a, 1.0f);
    c.passar(1.0);
    EXPECT_LT(p->get_modulate().a, 1.0f);
    EXPECT_GE(p->get_modulate().a, 0.35f);
    c.passar(15.0);
    EXPECT_EQ(c.pilhas(), 0);
}

TEST(ItemDrop, a_pvp_death_drops_on_the_ground) {
    // Declared before the scene so that it outlives the tree that uses it.
    engine::GameFs fs;
    fs.add_base(QUORIM_SOURCE_DIR);
    CenaDeMonstros c;
    c.m.tree.set_game_fs(fs);
    registrar_classes_do_mundo(c.m.tree.scene_registry());
    ASSERT_TRUE(PvpCombat::soltar_quedas);
    PvpCombat::soltar_quedas(*c.m.mapa, {5, 5}, {{"gold", 700}, {"nada_disso", 1}});
    // The frame lets the 700 split into 500 and 200; before it, quantity alone would show 500. The
    // unknown id must add nothing, or the total would be 701.
    c.passar(1.0 / 60.0);
    int64_t total = 0;
    for (ItemDrop* d : c.lista_de_pilhas()) {
        total += d->quantity;
        EXPECT_TRUE(d->loot_owners.empty());
    }
    EXPECT_EQ(total, 700);
}

}  // namespace
