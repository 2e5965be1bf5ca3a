/*
 * Checks that ManualClock moves its monotonic count and its Unix time together when advanced, and
 * that setting the Unix time or the UTC offset leaves the other readings alone.
 */
#include "engine/os/manual_clock.hpp"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ClockManual, starts_at_zero_and_the_default_time) {
    const ManualClock relogio;
    EXPECT_EQ(relogio.monotonic_us(), 0);
    EXPECT_EQ(relogio.monotonic_ms(), 0);
    EXPECT_DOUBLE_EQ(relogio.unix_time(), 1'700'000'000.0);
}

TEST(ClockManual, advancing_moves_both_clocks_without_drift) {
    ManualClock relogio(1000.0);
    // Adding 0.001 to a double a thousand times would pile up rounding errors. The result must be
    // exactly 1000 ms, and 1000 + 1 = 1001 Unix seconds.
    for (int i = 0; i < 1000; ++i) {
        relogio.advance_ms(1);
    }
    EXPECT_EQ(relogio.monotonic_ms(), 1000);
    EXPECT_EQ(relogio.unix_seconds(), 1001);
    relogio.advance_us(1500);
    EXPECT_EQ(relogio.monotonic_us(), 1'001'500);
    // Milliseconds are cut off, not rounded: 1,001,500 us reads as 1001 ms.
    EXPECT_EQ(relogio.monotonic_ms(), 1001);
    EXPECT_DOUBLE_EQ(relogio.unix_time(), 1001.0015);
}

TEST(ClockManual, never_runs_backwards) {
    ManualClock relogio;
    relogio.advance_ms(5);
    // Negative steps are ignored, so the count stays at 5 ms.
    relogio.advance_ms(-3);
    relogio.advance_us(-1);
    EXPECT_EQ(relogio.monotonic_ms(), 5);
    // This many milliseconds does not fit in an int64 once turned into microseconds, so the count
    // must stop at INT64_MAX and not wrap to a negative value.
    relogio.advance_ms(INT64_MAX);
    relogio.advance_us(INT64_MAX);
    EXPECT_EQ(relogio.monotonic_us(), INT64_MAX);
}

TEST(ClockManual, setting_unix_time_keeps_the_monotonic_count) {
    ManualClock relogio;
    relogio.advance_ms(250);
    relogio.set_unix_time(86400.0 * 2);
    EXPECT_EQ(relogio.monotonic_ms(), 250);
    EXPECT_EQ(relogio.utc_date_text(), "1970-01-03");
    relogio.advance_ms(86'400'000);
    EXPECT_EQ(relogio.utc_date_text(), "1970-01-04");
}

TEST(ClockManual, local_time_is_utc_shifted_by_the_offset) {
    const struct {
        const char* nome;
        int offset;
        DateTime esperado;
    } casos[] = {
        {"utc", 0, {2026, 12, 31, 23, 59, 59, 4}},
        {"brasilia", -180, {2026, 12, 31, 20, 59, 59, 4}},
        {"crosses into the new year", 60, {2027, 1, 1, 0, 59, 59, 5}},
        {"half hour zone", 330, {2027, 1, 1, 5, 29, 59, 5}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // This is 2026-12-31 23:59:59 UTC, a Thursday, with weekdays counted from Sunday as 0. One
        // second before the new year, a positive offset must change the year and weekday too.
        ManualClock relogio(1'798'761'599.0);
        relogio.set_utc_offset_minutes(c.offset);
        EXPECT_EQ(relogio.local_datetime(), c.esperado);
        EXPECT_EQ(relogio.utc_datetime(), (DateTime{2026, 12, 31, 23, 59, 59, 4}));
    }
}

}  // namespace
}  // namespace engine
