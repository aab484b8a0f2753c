/*
 * Turns kernel clock readings into whole milliseconds through one shared helper. The run clock is
 * the boot clock less its reading at construction, while local time and UTC seconds come from the
 * wall clock, which can be set and so may jump.
 */
#include "platform/linux/LinuxClock.h"

#include <sys/time.h>
#include <time.h>

namespace {

std::int64_t clockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    // Widened before multiplying, so that a 32-bit time_t cannot overflow; nanoseconds are
    // truncated, so 5 s and 999999999 ns give 5999.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::int64_t bootTimeMs() {
    return clockMs(CLOCK_BOOTTIME);
}

}  // namespace

LinuxClock::LinuxClock() : startMs_(bootTimeMs()) {}

std::int32_t LinuxClock::runClockMs() {
    // Modulo 2^32, as the port promises; the conversion to signed is defined in C++20.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bootTimeMs() - startMs_));
}

SystemTime LinuxClock::localTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    const time_t seconds = now.tv_sec;
    tm local{};
    localtime_r(&seconds, &local);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return SystemTime{static_cast<std::uint16_t>(local.tm_year + 1900),
                      static_cast<std::uint16_t>(local.tm_mon + 1),
                      static_cast<std::uint16_t>(local.tm_wday),
                      static_cast<std::uint16_t>(local.tm_mday),
                      static_cast<std::uint16_t>(local.tm_hour),
                      static_cast<std::uint16_t>(local.tm_min),
                      static_cast<std::uint16_t>(local.tm_sec),
                      static_cast<std::uint16_t>(now.tv_usec / 1000)};
}

std::int64_t LinuxClock::utcSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
}

// Three separate calls, so the readings are moments apart.
ClockReadings LinuxClock::readClocks() {
    return ClockReadings{clockMs(CLOCK_REALTIME), clockMs(CLOCK_MONOTONIC),
                         clockMs(CLOCK_BOOTTIME)};
}
