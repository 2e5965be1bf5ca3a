#include "engine/os/rng.hpp"

#include <limits>

namespace engine {

namespace {

uint64_t splitmix64(uint64_t& x) {
    x += 0x9E3779B97F4A7C15ull;
    uint64_t z = x;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Rng::seed(uint64_t seed) {
    // splitmix64 never yields four zero words, the one state xoshiro cannot leave.
    uint64_t x = seed;
    for (uint64_t& palavra : _estado) {
        palavra = splitmix64(x);
    }
}

uint64_t Rng::next_u64() {
    auto& s = _estado;
    const uint64_t resultado = rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return resultado;
}

int64_t Rng::randi_range(int64_t lo, int64_t hi) {
    if (lo > hi) {
        std::swap(lo, hi);
    }
    // Work in unsigned arithmetic: the span of the full int64 range does not
    // fit a signed value, and unsigned wrap-around is defined.
    const uint64_t base = static_cast<uint64_t>(lo);
    const uint64_t span = static_cast<uint64_t>(hi) - base;
    if (span == std::numeric_limits<uint64_t>::max()) {
        return static_cast<int64_t>(next_u64());
    }
    const uint64_t n = span + 1;
    // Reject the first 2^64 mod n values so every residue is equally likely.
    const uint64_t limiar = (0 - n) % n;
    uint64_t r = next_u64();
    while (r < limiar) {
        r = next_u64();
    }
    return static_cast<int64_t>(base + r % n);
}

double Rng::randf() {
    constexpr double PASSO = 1.0 / 9007199254740992.0;  // 2^-53
    return static_cast<double>(next_u64() >> 11) * PASSO;
}

}  // namespace engine
