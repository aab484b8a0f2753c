#pragma once

#include <cstdint>

// A local date and time with milliseconds, in a fixed 16-byte layout (the
// history and the log read its fields).
struct SystemTime {
    std::uint16_t year;       // full year, e.g. 2004
    std::uint16_t month;      // 1 to 12
    std::uint16_t dayOfWeek;  // 0 Sunday to 6 Saturday
    std::uint16_t day;        // 1 to 31
    std::uint16_t hour;
    std::uint16_t minute;
    std::uint16_t second;
    std::uint16_t milliseconds;
};

static_assert(sizeof(SystemTime) == 16);

// The three clocks of the kernel at one moment, in milliseconds. BOOTTIME's gain over
// MONOTONIC between two readings is the time the machine was asleep between them.
struct ClockReadings {
    std::int64_t realtimeMs = 0;   // UTC since 1970; jumps when the clock is set
    std::int64_t monotonicMs = 0;  // since boot, stopped while the machine is asleep
    std::int64_t boottimeMs = 0;   // since boot, counting on while the machine is asleep
};

// Time as the system's code reads it.
class Clock {
  public:
    virtual ~Clock() = default;

    // Real elapsed milliseconds since the process started, 1000 a second, counting on
    // while the machine is suspended; never processor time. It wraps modulo 2^32, so
    // differences of two readings are taken modulo 2^32 (exact for 49 days).
    virtual std::int32_t runClockMs() = 0;

    // The local time now.
    virtual SystemTime localTime() = 0;

    // The wall clock in UTC seconds since 1970, as the history stamps its rows. It may jump
    // either way when the user or the network sets the clock.
    virtual std::int64_t utcSeconds() = 0;

    // REALTIME, MONOTONIC and BOOTTIME, read one after the other.
    virtual ClockReadings readClocks() = 0;
};
