#pragma once

#include <deque>

#include "engine/os/rng.hpp"

namespace engine {

// A generator whose next results are dictated by a test. randi_range and randf
// take the scripted values in order; once a queue runs dry they fall back to
// the seeded sequence. A scripted value is clamped into what the caller asked
// for (the range, or [0, 1)), so a careless script never breaks a caller's
// invariant such as indexing inside a table.
class ScriptedRng final : public Rng {
public:
    explicit ScriptedRng(uint64_t seed = 0) : Rng(seed) {}

    void push_int(int64_t valor) { _inteiros.push_back(valor); }
    void push_real(double valor) { _reais.push_back(valor); }
    void clear_script();
    std::size_t pending_ints() const { return _inteiros.size(); }
    std::size_t pending_reals() const { return _reais.size(); }

    int64_t randi_range(int64_t lo, int64_t hi) override;
    double randf() override;

private:
    std::deque<int64_t> _inteiros;
    std::deque<double> _reais;
};

}  // namespace engine
