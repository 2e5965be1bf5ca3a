/*
 * Checks the party arithmetic in three stages: the bonus for a mix of classes, the split of whole
 * points among members, and the two chained over several kills. The first two run from tables of
 * inputs and expected results, with the row's name traced into a failure. The last keeps the
 * remainder and the rotation itself and feeds them into the next kill, since PartyMath is handed
 * plain values and returns just the bonus or the shares.
 */
#include "src/parties/party_math.hpp"

#include <gtest/gtest.h>

namespace {

struct CasoDeBonus {
    const char* nome;
    std::vector<std::string> classes;
    int esperado;
};

// The result depends on the count per class and not on the order: 1-1 gives 5, 1-1-1 gives 10,
// 1-1-2 gives 12 and 1-2-2 gives 15, while the other mixes listed give 0. One more member can
// therefore cost the bonus, as when a second knight joins a knight and a mage.
const CasoDeBonus BONUS[] = {
    {"nobody", {}, 0},
    {"a single member", {"mage"}, 0},
    {"two of one class", {"knight", "knight"}, 0},
    {"two different classes", {"knight", "mage"}, 5},
    {"two different classes, other pair", {"archer", "knight"}, 5},
    {"three, one class twice", {"knight", "knight", "mage"}, 0},
    {"three of one class", {"archer", "archer", "archer"}, 0},
    {"all three classes", {"mage", "knight", "archer"}, 10},
    {"all three, one twice", {"knight", "archer", "mage", "archer"}, 12},
    {"four as two pairs", {"knight", "knight", "mage", "mage"}, 0},
    {"four, one class thrice", {"knight", "knight", "knight", "mage"}, 0},
    {"all three, two twice", {"knight", "archer", "mage", "mage", "knight"}, 15},
    {"five as 1, 1, 3", {"knight", "archer", "mage", "mage", "mage"}, 0},
    {"five as 1, 2, 2 in any order", {"mage", "archer", "mage", "archer", "knight"}, 15},
    {"six as 2, 2, 2", {"knight", "knight", "archer", "archer", "mage", "mage"}, 0},
    {"an unknown class spoils a full mix", {"knight", "archer", "mage", "bard"}, 0},
    {"an unknown class in a pair", {"knight", ""}, 0},
    {"class ids are exact", {"Knight", "mage"}, 0},
};

TEST(PartyMath, the_bonus_follows_the_mix_of_classes) {
    for (const CasoDeBonus& c : BONUS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(PartyMath::bonus(c.classes), c.esperado);
    }
}

struct CasoDeDivisao {
    const char* nome;
    int64_t total;
    int64_t membros;
    int64_t inicio;
    std::vector<int64_t> esperado;
};

// With members and a positive total, each gets total / membros, and the total % membros left over
// go out one by one from inicio, wrapping at the end. For 8 among 3 from position 2, the two
// extras land on 2 and 0, giving 3, 2, 3. A start outside the range is wrapped first: with three
// members 4 acts as 1 and -1 as 2.
const CasoDeDivisao DIVISOES[] = {
    {"no members", 10, 0, 0, {}},
    {"negative members", 10, -2, 0, {}},
    {"one member takes all", 7, 1, 0, {7}},
    {"even split", 10, 2, 0, {5, 5}},
    {"extra at the start", 7, 3, 0, {3, 2, 2}},
    {"extras from position 1", 8, 3, 1, {2, 3, 3}},
    {"extras wrap round", 8, 3, 2, {3, 2, 3}},
    {"start beyond the members wraps", 7, 3, 4, {2, 3, 2}},
    {"negative start wraps", 7, 3, -1, {2, 2, 3}},
    {"less than one each", 2, 5, 4, {1, 0, 0, 0, 1}},
    {"nothing to share", 0, 3, 1, {0, 0, 0}},
    {"a negative total shares nothing", -5, 2, 0, {0, 0}},
};

TEST(PartyMath, the_split_gives_the_extra_points_from_the_start_position) {
    for (const CasoDeDivisao& c : DIVISOES) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(PartyMath::dividir(c.total, c.membros, c.inicio), c.esperado);
    }
}

// Kills of one party in a row: the remainder in hundredths and the rotation
// carry from each kill to the next, as the party's sharing does.
struct Abate {
    int64_t xp;
    std::vector<int64_t> partes;
    int64_t resto_depois;
    int64_t rodizio_depois;
};

void abater_em_sequencia(const std::vector<std::string>& classes, const std::vector<Abate>& abates) {
    int64_t resto = 0;
    int64_t rodizio = 0;
    const auto n = static_cast<int64_t>(classes.size());
    for (std::size_t i = 0; i < abates.size(); ++i) {
        SCOPED_TRACE("kill " + std::to_string(i + 1));
        const Abate& a = abates[i];
        // Counting in hundredths keeps the fraction of a point: 7 xp with a bonus of 10 is 770,
        // which pays 7 and keeps 70, so the next kill reaches 840, pays 8 and keeps 40.
        const int64_t pontos = a.xp * (100 + PartyMath::bonus(classes)) + resto;
        const int64_t total = pontos / 100;
        resto = pontos % 100;
        EXPECT_EQ(PartyMath::dividir(total, n, rodizio), a.partes);
        // Advances by the number of extras just given out, so the next kill starts at the member
        // after the last one favoured. This must follow dividir, which needs the old position, and
        // classes must not be empty because n is the divisor.
        rodizio = (rodizio + total % n) % n;
        EXPECT_EQ(resto, a.resto_depois);
        EXPECT_EQ(rodizio, a.rodizio_depois);
    }
}

TEST(PartyMath, the_worked_examples_carry_remainder_and_rotation_over_kills) {
    {
        SCOPED_TRACE("knight, archer and mage, kills of 7");
        abater_em_sequencia({"knight", "archer", "mage"}, {
                                                              {7, {3, 2, 2}, 70, 1},
                                                              {7, {2, 3, 3}, 40, 0},
                                                              {7, {3, 3, 2}, 10, 2},
                                                              {7, {2, 2, 3}, 80, 0},
                                                          });
    }
    {
        SCOPED_TRACE("two knights, kills of 10");
        abater_em_sequencia({"knight", "knight"}, {{10, {5, 5}, 0, 0}, {10, {5, 5}, 0, 0}});
    }
    {
        SCOPED_TRACE("a knight and a mage, kills of 10");
        // The first kill is 1050 hundredths and keeps 50; the second reaches 1100, pays 11 and
        // gives its one extra to the knight, which moves the rotation to the mage.
        abater_em_sequencia({"knight", "mage"}, {{10, {5, 5}, 50, 0}, {10, {6, 5}, 0, 1}, {10, {5, 5}, 50, 1}});
    }
}

}  // namespace
