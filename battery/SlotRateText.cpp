/*
 * Drops the sign of a slot's stored rate and adds the unit its information record implies.
 */
#include "battery/SlotRateText.h"

#include <cstdio>

#include "battery/BatterySlotSet.h"

void formatSlotRate(const BatterySlotSet& set, int slot, char* out, std::size_t outSize) {
    const BatteryStatus& status = set.status[slot];
    if (!set.statusValid[slot] || status.Rate == BATTERY_UNKNOWN_RATE) {
        std::snprintf(out, outSize, "N/A");
        return;
    }
    const long magnitude = status.Rate < 0 ? -static_cast<long>(status.Rate) : status.Rate;
    // If the information request failed, the record is all zero and the unit falls back to mW.
    std::snprintf(
        out, outSize,
        set.info[slot].Capabilities & BATTERY_CAPACITY_RELATIVE ? "%ld Units/h" : "%ld mW",
        magnitude);
}
