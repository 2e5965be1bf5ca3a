/*
 * Computes wall time from a manually advanced microsecond counter and a base pair saved together
 * whenever Unix time is set.
 */
#include "engine/os/manual_clock.hpp"

#include <limits>

namespace engine {

DateTime ManualClock::local_datetime() const {
    return datetime_from_unix(unix_seconds() + int64_t{_offset_minutes} * 60);
}

double ManualClock::unix_time() const {
    const int64_t passado = _monotonic_us - _monotonic_at_base;
    // Whole seconds and remainder are converted separately: 2500000 us adds 2.0 and then 0.5.
    const int64_t segundos = passado / 1'000'000;
    const int64_t resto = passado % 1'000'000;
    return _unix_base + static_cast<double>(segundos) + static_cast<double>(resto) / 1e6;
}

void ManualClock::set_unix_time(double unix_time) {
    _unix_base = unix_time;
    // Without a new starting point, time already stepped would be counted again.
    _monotonic_at_base = _monotonic_us;
}

void ManualClock::advance_us(int64_t us) {
    if (us <= 0) {
        return;
    }
    // Saturate: a monotonic count that wrapped would run backwards.
    constexpr int64_t maior = std::numeric_limits<int64_t>::max();
    // Comparing against the room left avoids the signed overflow that adding first could cause.
    _monotonic_us = us > maior - _monotonic_us ? maior : _monotonic_us + us;
}

void ManualClock::advance_ms(int64_t ms) {
    if (ms <= 0) {
        return;
    }
    // Larger values would overflow when multiplied by 1000, so they go straight to the maximum.
    constexpr int64_t maior_ms = std::numeric_limits<int64_t>::max() / 1000;
    advance_us(ms > maior_ms ? std::numeric_limits<int64_t>::max() : ms * 1000);
}

}  // namespace engine
