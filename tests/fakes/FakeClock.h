#pragma once

#include "platform/Clock.h"

// A clock that stands where the test puts it.
class FakeClock : public Clock {
  public:
    std::int32_t nowMs = 0;
    SystemTime now{2004, 3, 4, 18, 10, 20, 30, 400};

    std::int32_t runClockMs() override { return nowMs; }
    SystemTime localTime() override { return now; }
};
