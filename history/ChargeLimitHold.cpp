/*
 * Judges from a single reading, with no stored state, whether a battery is held at its limit, and
 * words that state.
 */
#include "history/ChargeLimitHold.h"

bool heldAtLimit(ChargeLimit limit, std::int32_t percentTenths, std::int32_t rateMw,
                 std::uint8_t acLineStatus) {
    if (limit.off() || acLineStatus != 1 || rateMw != 0) {
        return false;
    }
    const std::int32_t end = static_cast<std::int32_t>(limit.end > 100 ? 100 : limit.end);
    // In tenths: an end of 80 gives (80 - 5) * 10 = 750, so 750 is held and 749 is not.
    return percentTenths >= (end - heldBelowEndPercent) * 10;
}

std::string heldAtLimitText(ChargeLimit limit) {
    return "held at its " + std::to_string(limit.end) + " % limit";
}
