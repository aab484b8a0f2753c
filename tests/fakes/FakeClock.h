#pragma once

#include "platform/Clock.h"

// A clock that stands where the test puts it.
class FakeClock : public Clock {
  public:
    std::int32_t nowMs = 0;
    SystemTime now{2004, 3, 4, 18, 10, 20, 30, 400};

    std::int32_t runClockMs() override { return nowMs; }
    std::int64_t utcNow = 1'700'000'000;  // 2023-11-14 22:13:20 UTC

    SystemTime localTime() override { return now; }
    std::int64_t utcSeconds() override { return utcNow; }

    // The three clocks, as the test sets them (a sleep: boottimeMs and realtimeMs on, not
    // monotonicMs).
    ClockReadings clocks{1'700'000'000'000, 100'000, 100'000};
    ClockReadings readClocks() override { return clocks; }
};
