#pragma once

#include "engine/os/clock.hpp"

namespace engine {

// A clock that moves only when told to, for tests of timed rules. The
// monotonic count starts at 0 and only advances (a negative step is ignored);
// Unix time advances with it and can also be set outright. Local time is UTC
// shifted by a fixed offset, so no test depends on the machine's time zone.
class ManualClock final : public Clock {
public:
    static constexpr double DEFAULT_UNIX_TIME = 1'700'000'000.0;  // 2023-11-14T22:13:20Z

    explicit ManualClock(double unix_time = DEFAULT_UNIX_TIME) : _unix_base(unix_time) {}

    int64_t monotonic_us() const override { return _monotonic_us; }
    double unix_time() const override;
    DateTime local_datetime() const override;

    void advance_us(int64_t us);
    void advance_ms(int64_t ms);
    void set_unix_time(double unix_time);
    void set_utc_offset_minutes(int minutes) { _offset_minutes = minutes; }

private:
    int64_t _monotonic_us = 0;
    // Unix time is the base plus the whole microseconds stepped since it was
    // set, so a thousand 1 ms steps make exactly one second, with no drift.
    double _unix_base;
    int64_t _monotonic_at_base = 0;
    int _offset_minutes = 0;
};

}  // namespace engine
