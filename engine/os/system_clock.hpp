#pragma once

#include <chrono>

#include "engine/os/clock.hpp"

namespace engine {

// The machine's clocks. The monotonic count starts at zero when the clock is
// built, so it reads as "time since start-up"; local time follows the
// system's time zone as the C library knows it.
class SystemClock final : public Clock {
public:
    SystemClock();

    int64_t monotonic_us() const override;
    double unix_time() const override;
    DateTime local_datetime() const override;

private:
    std::chrono::steady_clock::time_point _inicio;
};

}  // namespace engine
