#pragma once

#include <cstdint>

// Whether the time left or to full rests on enough readings to be shown: two minutes of
// readings (estimateSettleMs, less readingEarlyMs) since the last change of the power source
// or of the set of batteries (the first reading counts as a change). Before that a fresh
// rate swings widely (a charger just plugged in, a battery just inserted) and the panel says
// "estimating...".
inline constexpr std::int32_t estimateSettleMs = 2 * 60 * 1000;

// The minute's readings come on a coarse timer, up to a few seconds early each: the second
// one after a change counts as two minutes on when it comes this much early.
inline constexpr std::int32_t readingEarlyMs = 10 * 1000;

class EstimateReadiness {
  public:
    // Takes a reading: the AC line state, the battery slots that have a status (one bit
    // each) and the run clock in milliseconds (differences taken modulo 2^32). Whether the
    // estimates of this reading may be shown.
    bool take(std::uint8_t acLine, std::uint32_t batterySlots, std::int32_t nowMs);

    // The next reading counts as a change.
    void reset() { seen_ = false; }

  private:
    bool seen_ = false;
    std::uint8_t acLine_ = 0;
    std::uint32_t batterySlots_ = 0;
    std::int32_t sinceMs_ = 0;
};
