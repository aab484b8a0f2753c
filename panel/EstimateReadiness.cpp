#include "panel/EstimateReadiness.h"

bool EstimateReadiness::take(std::uint8_t acLine, std::uint32_t batterySlots, std::int32_t nowMs) {
    if (!seen_ || acLine != acLine_ || batterySlots != batterySlots_) {
        seen_ = true;
        acLine_ = acLine;
        batterySlots_ = batterySlots;
        sinceMs_ = nowMs;
        return false;
    }
    // The run clock wraps: the difference modulo 2^32, as unsigned arithmetic defines it.
    const std::uint32_t elapsed =
        static_cast<std::uint32_t>(nowMs) - static_cast<std::uint32_t>(sinceMs_);
    return elapsed >= static_cast<std::uint32_t>(estimateSettleMs - readingEarlyMs);
}
