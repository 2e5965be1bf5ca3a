/*
 * Elapsed time comes from the steady clock and dates from the system clock, so a change to the
 * machine's date never moves the monotonic count.
 */
#include "engine/os/system_clock.hpp"

#include <ctime>

namespace engine {

SystemClock::SystemClock() : _inicio(std::chrono::steady_clock::now()) {}

int64_t SystemClock::monotonic_us() const {
    const auto passado = std::chrono::steady_clock::now() - _inicio;
    // The cast drops the fraction: 1.9 microseconds read as 1.
    return std::chrono::duration_cast<std::chrono::microseconds>(passado).count();
}

double SystemClock::unix_time() const {
    const auto agora = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(agora).count();
}

DateTime SystemClock::local_datetime() const {
    const int64_t segundos = unix_seconds();
    const std::time_t t = static_cast<std::time_t>(segundos);
    std::tm partes{};
    // localtime_r, not localtime: no shared static buffer between threads.
    if (localtime_r(&t, &partes) == nullptr) {
        return datetime_from_unix(segundos);
    }
    DateTime quando;
    // The C library counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1;
    // weekdays stay as given, with Sunday as 0.
    quando.year = partes.tm_year + 1900;
    quando.month = partes.tm_mon + 1;
    quando.day = partes.tm_mday;
    quando.hour = partes.tm_hour;
    quando.minute = partes.tm_min;
    quando.second = partes.tm_sec > 59 ? 59 : partes.tm_sec;  // a leap second reads as :59
    quando.weekday = partes.tm_wday;
    return quando;
}

}  // namespace engine
