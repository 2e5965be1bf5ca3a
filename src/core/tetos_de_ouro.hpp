#pragma once

#include <algorithm>
#include <cstdint>

// The most gold each place may hold, named here so that no place invents
// its own. They differ on purpose: a backpack after a sale, a trade or a
// guild withdrawal, and a guild's bank, stop at 2^31 − 1, the figure the
// guild and trade windows show as the limit; an administrator may set a
// backpack to at most 2,000,000,000. No operation carries gold past MAIOR:
// one that would is refused whole, as a trade, a guild transfer, a sale and
// a vault's deposit or withdrawal are; coins picked up from the ground go
// in only as far as they fit, the rest staying on the ground.
class TetosDeOuro final {
public:
    // What a backpack may carry after a sale, a trade or a guild withdrawal.
    static constexpr int64_t MOCHILA = 2147483647;
    // What a guild's bank holds.
    static constexpr int64_t BANCO_DA_GUILD = 2147483647;
    // The most an administrator's "gold" action may set on a backpack.
    static constexpr int64_t ADMINISTRACAO = 2000000000;
    // The ceiling of them all.
    static constexpr int64_t MAIOR = std::max({MOCHILA, BANCO_DA_GUILD, ADMINISTRACAO});

    TetosDeOuro() = delete;

    // Whether `saldo` can take `ganho` more without passing `teto`; a gain
    // of 0 or less always fits. Never overflows, whatever the gain.
    static constexpr bool cabe(int64_t saldo, int64_t ganho, int64_t teto = MAIOR) {
        return ganho <= 0 || (ganho <= teto && saldo <= teto - ganho);
    }
};
