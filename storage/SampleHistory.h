#pragma once

#include <cstdint>

#include "platform/Clock.h"

// The last 1000 samples. An entry is present exactly when its historyPercent is not -1;
// the newest is at historyNext - 1 (modulo 1000), and once the ring is full the entry at
// historyNext is the oldest.
struct SampleHistory {
    static constexpr int capacity = 1000;

    std::int32_t historyPercent[capacity];        // 0 to 100, -1 empty
    SystemTime historyTime[capacity];             // local time of the sample
    std::int32_t historyRemainingSecs[capacity];  // seconds, -1 unknown
    float historyTotalLifeHours[capacity];        // hours
    std::int32_t historyNext;                     // 0 to 999
};
