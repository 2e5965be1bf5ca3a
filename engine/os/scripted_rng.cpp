/*
 * Serves queued values before the inherited generator, and a draw taken from a queue leaves the
 * seeded sequence where it was.
 */
#include "engine/os/scripted_rng.hpp"

namespace engine {

void ScriptedRng::clear_script() {
    _inteiros.clear();
    _reais.clear();
}

int64_t ScriptedRng::randi_range(int64_t lo, int64_t hi) {
    if (_inteiros.empty()) {
        return Rng::randi_range(lo, hi);
    }
    // Reversed bounds are put in order so the clamp below holds: a scripted 9 asked for with (6,
    // 1) gives 6.
    if (lo > hi) {
        std::swap(lo, hi);
    }
    const int64_t valor = _inteiros.front();
    _inteiros.pop_front();
    return valor < lo ? lo : (valor > hi ? hi : valor);
}

double ScriptedRng::randf() {
    if (_reais.empty()) {
        return Rng::randf();
    }
    const double valor = _reais.front();
    _reais.pop_front();
    constexpr double QUASE_UM = 1.0 - 1.0 / 9007199254740992.0;  // largest double below 1
    if (!(valor > 0.0)) {
        return 0.0;  // also NaN
    }
    return valor > QUASE_UM ? QUASE_UM : valor;
}

}  // namespace engine
