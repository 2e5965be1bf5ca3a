#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

// A seeded random generator that gives the same sequence for the same seed on
// every platform and standard library: xoshiro256** seeded through splitmix64,
// with our own range reduction (the std distributions differ between libraries,
// which would make replays and tests diverge). Not for secrets: keys and
// tokens come from the crypto layer.
class Rng {
public:
    explicit Rng(uint64_t seed = 0) { this->seed(seed); }
    virtual ~Rng() = default;

    void seed(uint64_t seed);

    virtual uint64_t next_u64();
    // Uniform in [lo, hi], both included, without modulo bias; the bounds may
    // come in either order and may span the whole int64 range.
    virtual int64_t randi_range(int64_t lo, int64_t hi);
    // Uniform in [0, 1), in steps of 2^-53.
    virtual double randf();
    // a + (b - a) * randf(): in [a, b) for a < b, and a itself when a == b.
    double randf_range(double a, double b) { return a + (b - a) * randf(); }
    // True with probability p; p <= 0 never, p >= 1 always.
    bool chance(double p) { return randf() < p; }

    // Fisher-Yates over randi_range, so a scripted generator scripts it too.
    template <class T>
    void shuffle(std::vector<T>& itens);

protected:
    Rng(const Rng&) = default;
    Rng& operator=(const Rng&) = default;

private:
    std::array<uint64_t, 4> _estado{};
};

template <class T>
void Rng::shuffle(std::vector<T>& itens) {
    for (std::size_t i = itens.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(randi_range(0, static_cast<int64_t>(i - 1)));
        std::swap(itens[i - 1], itens[j]);
    }
}

}  // namespace engine
