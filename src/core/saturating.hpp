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
