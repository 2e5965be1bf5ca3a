#include "engine/os/clock.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

constexpr int64_t SECONDS_PER_DAY = 86400;
constexpr int64_t EPOCH_WEEKDAY = 4;  // 1970-01-01 was a Thursday

int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

int64_t Clock::unix_seconds() const {
    const double t = std::floor(unix_time());
    // Beyond what int64 holds the calendar is meaningless anyway; saturate
    // instead of letting the conversion be undefined.
    constexpr double limite = 9223372036854775808.0;
    if (!(t < limite)) {
        return std::isnan(t) ? 0 : std::numeric_limits<int64_t>::max();
    }
    if (t < -limite) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(t);
}

DateTime Clock::datetime_from_unix(int64_t seconds) {
    const int64_t days = floor_div(seconds, SECONDS_PER_DAY);
    const int64_t in_day = seconds - days * SECONDS_PER_DAY;

    // Civil date from a day count: shift the epoch to 0000-03-01 so the leap
    // day falls at the end of each year, then split into 400-year eras.
    const int64_t z = days + 719468;
    const int64_t era = floor_div(z, 146097);
    const int64_t doe = z - era * 146097;                                  // [0, 146096]
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;  // [0, 399]
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);          // [0, 365]
    const int64_t mp = (5 * doy + 2) / 153;                               // [0, 11]
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;                       // [1, 31]
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;                          // [1, 12]
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);

    DateTime quando;
    // Years past int range only come from absurd times; clamp rather than wrap.
    constexpr int64_t menor = std::numeric_limits<int>::min();
    constexpr int64_t maior = std::numeric_limits<int>::max();
    quando.year = static_cast<int>(y < menor ? menor : (y > maior ? maior : y));
    quando.month = static_cast<int>(m);
    quando.day = static_cast<int>(d);
    quando.hour = static_cast<int>(in_day / 3600);
    quando.minute = static_cast<int>((in_day / 60) % 60);
    quando.second = static_cast<int>(in_day % 60);
    int64_t wd = (days + EPOCH_WEEKDAY) % 7;
    if (wd < 0) {
        wd += 7;
    }
    quando.weekday = static_cast<int>(wd);
    return quando;
}

std::string Clock::date_text(const DateTime& quando) {
    char texto[32];
    std::snprintf(texto, sizeof texto, "%04d-%02d-%02d", quando.year, quando.month, quando.day);
    return texto;
}

}  // namespace engine
