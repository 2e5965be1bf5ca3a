/*
 * Checks the arithmetic of a spell: how its shots are split among the targets found, which cells
 * its area covers and where the picture is centred, and how damage is rolled. The first two tests
 * are tables that set the fields of a fresh `SpellData` for each case. The damage test feeds a
 * scripted random source, so it can also see whether a number was drawn.
 */
#include "src/core/spell_data.hpp"

#include <gtest/gtest.h>

#include "engine/os/scripted_rng.hpp"

namespace {

TEST(SpellData, shots_are_shared_round_robin) {
    struct Caso {
        const char* nome;
        int64_t disparos, alvos_maximos, desconto, encontrados;
        std::vector<int64_t> esperado;
    };
    // The number of targets hit is the smaller of those found and the cap, with the cap counting
    // as at least 1. Leftover shots go to the first targets: 5 shots over 3 targets give 2, 2, 1.
    // The discount applies to a lone target and stops at one shot: 5 - 2 = 3, but 1 - 9 gives 1.
    const Caso CASOS[] = {
        {"no target", 5, 3, 0, 0, {}},
        {"two of three targets", 5, 3, 0, 2, {3, 2}},
        {"more targets than the cap", 5, 3, 0, 7, {2, 2, 1}},
        {"one target with a discount", 5, 3, 2, 1, {3}},
        {"the discount never leaves zero shots", 1, 1, 9, 1, {1}},
        {"the discount only for a single target", 4, 4, 3, 2, {2, 2}},
        {"one shot many targets", 1, 5, 0, 3, {1, 0, 0}},
        {"a cap of zero still shoots one target", 3, 0, 0, 2, {3}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        SpellData magia;
        magia.disparos = c.disparos;
        magia.alvos_maximos = c.alvos_maximos;
        magia.desconto_de_alvo_unico = c.desconto;
        EXPECT_EQ(magia.repartir(c.encontrados), c.esperado);
    }
}

// Cells are 48 px wide, so the middle of cell (10, 5) is (10 * 48 + 24, 5 * 48 + 24) = (504, 264).
// A 4x2 area cannot be centred on one cell: it starts at (9, 5), and its middle is 9 * 48 + 96 =
// 528 by 5 * 48 + 48 = 288.
TEST(SpellData, area_and_visual_centre) {
    struct Caso {
        const char* nome;
        int64_t raio;
        engine::Vector2i tamanho;
        engine::Rect2i area;
        engine::Vector2 centro;
    };
    // Around the centre cell (10, 5).
    const Caso CASOS[] = {
        {"default radius 1", 1, {0, 0}, {{9, 4}, {3, 3}}, {504.0, 264.0}},
        {"radius 0 is the centre alone", 0, {0, 0}, {{10, 5}, {1, 1}}, {504.0, 264.0}},
        {"radius 2", 2, {0, 0}, {{8, 3}, {5, 5}}, {504.0, 264.0}},
        {"even sides reach right and down", 1, {4, 2}, {{9, 5}, {4, 2}}, {528.0, 288.0}},
        {"odd explicit size", 9, {3, 1}, {{9, 5}, {3, 1}}, {504.0, 264.0}},
        {"a zero part falls back to the radius", 1, {3, 0}, {{9, 4}, {3, 3}}, {504.0, 264.0}},
        {"a negative radius is the centre alone", -4, {0, 0}, {{10, 5}, {1, 1}}, {504.0, 264.0}},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        SpellData magia;
        magia.radius_in_tiles = c.raio;
        magia.area_in_tiles = c.tamanho;
        EXPECT_EQ(magia.area_em({10, 5}), c.area);
        EXPECT_EQ(magia.centro_visual({10, 5}), c.centro);
    }
}

TEST(SpellData, damage_only_when_a_bound_is_set) {
    SpellData magia;
    engine::ScriptedRng rng;
    rng.push_int(99);
    EXPECT_FALSE(magia.causa_dano());
    EXPECT_EQ(magia.rolar_dano(rng), 0);
    EXPECT_EQ(rng.pending_ints(), 1u) << "a spell without damage draws nothing";
    // The bounds are reversed on purpose: the roll must still accept them as the range 8 to 12.
    magia.damage_min = 12;
    magia.damage_max = 8;
    EXPECT_TRUE(magia.causa_dano());
    EXPECT_EQ(magia.rolar_dano(rng), 12);  // the scripted 99 clamps into [8, 12]
    EXPECT_FALSE(magia.tem_projetil());
    EXPECT_FALSE(magia.tem_bola_de_lancamento());
}

}  // namespace
