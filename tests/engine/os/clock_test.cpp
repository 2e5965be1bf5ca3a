/*
 * Checks UTC calendar conversion against a table of known dates, whole-second rounding against
 * edge values, and the sequence of days over a long span. The first two go through a ManualClock
 * built from a Unix time in seconds, while the last calls Clock::datetime_from_unix without an
 * object. The tests share no mutable state.
 */
#include "engine/os/clock.hpp"

#include <gtest/gtest.h>

#include "engine/os/manual_clock.hpp"

namespace engine {
namespace {

struct CasoData {
    const char* nome;
    double unix_time;
    // The last number is the weekday counted from Sunday as 0, so the epoch, a Thursday, has 4.
    DateTime esperado;
    const char* texto;
};

const CasoData CASOS_UTC[] = {
    {"epoch", 0.0, {1970, 1, 1, 0, 0, 0, 4}, "1970-01-01"},
    {"fraction rounds down", 0.999, {1970, 1, 1, 0, 0, 0, 4}, "1970-01-01"},
    {"default manual time", 1'700'000'000.0, {2023, 11, 14, 22, 13, 20, 2}, "2023-11-14"},
    {"leap day 2024", 1'709'164'800.0, {2024, 2, 29, 0, 0, 0, 4}, "2024-02-29"},
    {"day after leap day", 1'709'251'200.0, {2024, 3, 1, 0, 0, 0, 5}, "2024-03-01"},
    {"last second of 2026", 1'798'761'599.0, {2026, 12, 31, 23, 59, 59, 4}, "2026-12-31"},
    {"first second of 2027", 1'798'761'600.0, {2027, 1, 1, 0, 0, 0, 5}, "2027-01-01"},
    {"2000 is a leap year", 951'782'400.0, {2000, 2, 29, 0, 0, 0, 2}, "2000-02-29"},
    {"2100 is not", 4'107'542'400.0, {2100, 3, 1, 0, 0, 0, 1}, "2100-03-01"},
    {"one second before epoch", -1.0, {1969, 12, 31, 23, 59, 59, 3}, "1969-12-31"},
    {"half a second before epoch", -0.5, {1969, 12, 31, 23, 59, 59, 3}, "1969-12-31"},
    {"1900, a century not leap", -2'208'988'800.0, {1900, 1, 1, 0, 0, 0, 1}, "1900-01-01"},
};

TEST(ClockManual, utc_datetime_at_known_times) {
    for (const CasoData& c : CASOS_UTC) {
        SCOPED_TRACE(c.nome);
        const ManualClock relogio(c.unix_time);
        EXPECT_EQ(relogio.utc_datetime(), c.esperado);
        EXPECT_EQ(relogio.utc_date_text(), c.texto);
    }
}

// The rounding is a floor, not a truncation: -1.5 gives -2, where a cast would give -1. Times
// beyond int64_t are clamped to its limits, because a plain conversion of 1e300 is undefined
// behaviour.
TEST(ClockManual, unix_seconds_rounds_towards_the_past) {
    const struct {
        double t;
        int64_t esperado;
    } casos[] = {{0.0, 0}, {1.999, 1}, {-0.001, -1}, {-1.0, -1}, {-1.5, -2}, {1e300, INT64_MAX}, {-1e300, INT64_MIN}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ManualClock(c.t).unix_seconds(), c.esperado);
    }
}

TEST(ClockManual, every_day_of_a_long_span_follows_the_previous) {
    // Walks day by day across four centuries (a full Gregorian cycle, both
    // sides of the epoch): each date must be the calendar successor of the last.
    constexpr int64_t DIA = 86400;
    // One day before the loop's first day, so that even the first pass has a predecessor to step
    // from.
    DateTime anterior = Clock::datetime_from_unix((-146097 - 1) * DIA);
    for (int64_t d = -146097; d <= 146097; ++d) {
        const DateTime atual = Clock::datetime_from_unix(d * DIA);
        // The month being left decides the roll-over: after 28 February 1900 the day becomes 29,
        // which exceeds 28, so 1 March is expected.
        const bool bissexto = (anterior.year % 4 == 0 && anterior.year % 100 != 0) || anterior.year % 400 == 0;
        const int dias_no_mes[] = {31, bissexto ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        DateTime esperado = anterior;
        esperado.weekday = (anterior.weekday + 1) % 7;
        if (++esperado.day > dias_no_mes[anterior.month - 1]) {
            esperado.day = 1;
            if (++esperado.month > 12) {
                esperado.month = 1;
                ++esperado.year;
            }
        }
        ASSERT_EQ(atual, esperado) << "day " << d;
        anterior = atual;
    }
}

}  // namespace
}  // namespace engine
