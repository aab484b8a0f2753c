#pragma once

#include <cstdint>

#include "platform/Clock.h"

// The run clock on CLOCK_BOOTTIME, which keeps counting while the machine is suspended
// (the monotonic clock stops then, and a rate estimated across a sleep would be too high);
// the local time from the C library's time zone.
class LinuxClock : public Clock {
  public:
    LinuxClock();  // the process's start: the run clock's zero

    std::int32_t runClockMs() override;
    SystemTime localTime() override;
    std::int64_t utcSeconds() override;
    ClockReadings readClocks() override;

  private:
    std::int64_t startMs_;
};
