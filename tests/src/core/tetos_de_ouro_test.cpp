/*
 * Checks whether a gold gain fits under a ceiling, at the exact limit, one past it, and with
 * balances and gains so large that adding them would overflow int64. A table passes the ceiling
 * explicitly, and two calls after it rely on the default.
 */
#include "src/core/tetos_de_ouro.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int64_t MAXIMO = std::numeric_limits<int64_t>::max();
constexpr int64_t TETO = TetosDeOuro::MOCHILA;

TEST(TetosDeOuro, a_gain_fits_only_up_to_the_ceiling_and_never_overflows) {
    struct Caso {
        const char* nome;
        int64_t saldo, ganho, teto;
        bool cabe;
    };
    // A gain of zero or less fits even when the balance is already at the ceiling, so losing gold
    // is not blocked. For a real gain the ceiling itself is still allowed: TETO - 10 plus 10 fits,
    // plus 11 does not.
    const Caso CASOS[] = {
        {"nothing gained", TETO, 0, TETO, true},
        {"a loss", TETO, -5, TETO, true},
        {"up to the ceiling exactly", TETO - 10, 10, TETO, true},
        {"one past the ceiling", TETO - 10, 11, TETO, false},
        {"already at the ceiling", TETO, 1, TETO, false},
        {"a gain above the ceiling from nothing", 0, TETO + 1, TETO, false},
        {"the largest gain", 0, MAXIMO, TETO, false},
        {"the largest gain on the largest balance", MAXIMO, MAXIMO, TETO, false},
        {"the administration's lower ceiling", TetosDeOuro::ADMINISTRACAO, 1, TetosDeOuro::ADMINISTRACAO, false},
        {"the default is the largest ceiling", TetosDeOuro::MAIOR - 1, 1, TetosDeOuro::MAIOR, true},
    };
    for (const Caso& c : CASOS) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TetosDeOuro::cabe(c.saldo, c.ganho, c.teto), c.cabe);
    }
    // Without a third argument the ceiling is MAIOR, so these two calls fix the default from both
    // sides.
    EXPECT_FALSE(TetosDeOuro::cabe(TetosDeOuro::MAIOR, 1));
    EXPECT_TRUE(TetosDeOuro::cabe(TetosDeOuro::MAIOR - 1, 1));
}

}  // namespace
