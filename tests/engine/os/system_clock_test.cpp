#include "engine/os/system_clock.hpp"

#include <cstdlib>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The real clock can only be checked for sense, not for values.
TEST(ClockSystem, reads_plausible_values) {
    const SystemClock relogio;
    const int64_t a = relogio.monotonic_us();
    const int64_t b = relogio.monotonic_us();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
    EXPECT_GT(relogio.unix_time(), 1'700'000'000.0);  // later than when this was written

    const DateTime utc = relogio.utc_datetime();
    EXPECT_GE(utc.year, 2023);
    const DateTime local = relogio.local_datetime();
    const struct {
        const char* nome;
        int valor, menor, maior;
    } campos[] = {
        {"month", local.month, 1, 12}, {"day", local.day, 1, 31},     {"hour", local.hour, 0, 23},
        {"minute", local.minute, 0, 59}, {"second", local.second, 0, 59}, {"weekday", local.weekday, 0, 6},
    };
    for (const auto& c : campos) {
        SCOPED_TRACE(c.nome);
        EXPECT_GE(c.valor, c.menor);
        EXPECT_LE(c.valor, c.maior);
    }
    // Local and UTC never differ by more than a day.
    EXPECT_LE(std::abs(local.year - utc.year), 1);
}

}  // namespace
}  // namespace engine
