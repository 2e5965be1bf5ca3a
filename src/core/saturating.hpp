#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A real turned into a 64-bit integer without undefined behaviour: values past
// either end saturate and not-a-number is 0. Prices and experience are
// computed in reals and stored as int64.
inline int64_t saturating_int64(double valor) {
    if (std::isnan(valor)) {
        return 0;
    }
    // 2^63 is exactly representable; every double below it converts safely.
    constexpr double LIMITE = 9223372036854775808.0;
    if (valor >= LIMITE) {
        return std::numeric_limits<int64_t>::max();
    }
    if (valor < -LIMITE) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(valor);
}

// Sums and products of 64-bit counts (experience, gold, quantities) that stop
// at either end instead of wrapping.
inline int64_t saturating_add(int64_t a, int64_t b) {
    int64_t soma = 0;
    if (__builtin_add_overflow(a, b, &soma)) {
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return soma;
}

inline int64_t saturating_mul(int64_t a, int64_t b) {
    int64_t produto = 0;
    if (__builtin_mul_overflow(a, b, &produto)) {
        return (a < 0) == (b < 0) ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return produto;
}
