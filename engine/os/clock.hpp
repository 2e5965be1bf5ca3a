#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A calendar date and time of day. `weekday` counts from Sunday = 0.
struct DateTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 4;

    bool operator==(const DateTime&) const = default;
};

// Where the game reads time. Timed rules take a Clock by reference so a test
// can step a ManualClock instead of sleeping. The monotonic count never goes
// backwards and starts near zero; Unix time follows the wall clock and may jump.
class Clock {
public:
    virtual ~Clock() = default;

    virtual int64_t monotonic_us() const = 0;
    int64_t monotonic_ms() const { return monotonic_us() / 1000; }

    // Seconds since 1970-01-01T00:00:00Z, with fraction.
    virtual double unix_time() const = 0;
    // Whole seconds, rounded towards the past (so -0.5 is -1).
    int64_t unix_seconds() const;

    DateTime utc_datetime() const { return datetime_from_unix(unix_seconds()); }
    virtual DateTime local_datetime() const = 0;
    // "YYYY-MM-DD" of the current UTC day, the stamp of daily journal names.
    std::string utc_date_text() const { return date_text(utc_datetime()); }

    // Pure calendar arithmetic, proleptic Gregorian, valid for the whole int64
    // day range a double time can reach; never touches the C library's shared buffers.
    static DateTime datetime_from_unix(int64_t seconds);
    static std::string date_text(const DateTime& quando);
};

}  // namespace engine
