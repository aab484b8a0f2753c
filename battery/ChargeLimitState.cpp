/*
 * Relates charge limits to the batteries of a BatterySlotSet: which limit applies to a slot,
 * whether a battery is resting at it, and how long charging will take to reach it. Limits are
 * matched by the battery's unique id, not by slot number. The functions keep no state, and an
 * empty optional means no limit or no estimate.
 */
#include "battery/ChargeLimitState.h"

#include <algorithm>
#include <cmath>

#include "battery/BatterySlotSet.h"
#include "battery/DriverText.h"

std::optional<ChargeLimit> slotChargeLimit(const BatterySlotSet& slots, int slot,
                                           const std::vector<BatteryChargeLimit>& limits) {
    if (limits.empty() || !slots.uniqueIdValid[slot]) {
        return std::nullopt;
    }
    const std::string id = driverTextUtf8(slots.uniqueId[slot]);
    for (const BatteryChargeLimit& battery : limits) {
        // A matching entry that is not settable or is switched off does not end the search; a
        // later one may still apply.
        if (battery.settable && battery.uniqueId == id && !battery.inEffect.off()) {
            return battery.inEffect;
        }
    }
    return std::nullopt;
}

bool heldAtChargeLimit(bool onAc, std::uint32_t powerState, std::int32_t rateMw, double percent,
                       const ChargeLimit& limit) {
    // An end of 100 or more holds nothing back, and a start at or above the end leaves no range to
    // rest in.
    if (!onAc || (powerState & BATTERY_CHARGING) != 0 || limit.end >= 100 ||
        limit.start >= limit.end) {
        return false;
    }
    if ((powerState & BATTERY_DISCHARGING) != 0 && rateMw != 0) {
        return false;  // a real discharge on A/C: a charger too weak for the load
    }
    // Without a start value, a band of 5 points below the end is assumed: a limit of 80 counts as
    // held at 78 but not at 74. With a start of 60 it is held from 60 up.
    const double resumesBelow =
        limit.start > 0 ? limit.start : (limit.end > 5 ? limit.end - 5.0 : 0.0);
    return percent >= resumesBelow;
}

std::string heldAtChargeLimitText(const ChargeLimit& limit) {
    return "held at its " + std::to_string(limit.end) + " % limit";
}

std::optional<std::uint32_t> secondsToChargeLimit(const BatterySlotSet& slots,
                                                  const std::vector<BatteryChargeLimit>& limits) {
    double lackingMwh = 0.0;
    double rateMw = 0.0;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        const BatteryStatus& status = slots.status[slot];
        const BatteryInformation& info = slots.info[slot];
        // Only slots known to be charging in absolute units count, because relative capacities
        // cannot be added to mWh.
        if (!slots.statusValid[slot] || !slots.infoValid[slot] ||
            (info.Capabilities & BATTERY_CAPACITY_RELATIVE) != 0 ||
            (status.PowerState & BATTERY_CHARGING) == 0 || status.Rate == BATTERY_UNKNOWN_RATE ||
            status.Rate <= 0 || status.Capacity == BATTERY_UNKNOWN_CAPACITY) {
            continue;
        }
        const std::optional<ChargeLimit> limit = slotChargeLimit(slots, slot, limits);
        const double target =
            static_cast<double>(info.FullChargedCapacity) * (limit ? limit->end : 100) / 100.0;
        // A battery already above its target adds 0, so it cannot cancel what another one still
        // lacks.
        lackingMwh += std::max(0.0, target - static_cast<double>(status.Capacity));
        rateMw += status.Rate;
    }
    // No usable slot leaves the rate at 0; returning here avoids the division. Batteries charging
    // at or past their targets give 0 seconds instead.
    if (!(rateMw > 0.0)) {
        return std::nullopt;
    }
    // mWh over mW gives hours, hence the 3600: 10000 mWh lacking at 20000 mW is 1800 seconds.
    const double seconds = std::round(lackingMwh * 3600.0 / rateMw);
    // Beyond a few days is no estimate a user can use; it also keeps the conversion defined.
    if (!(seconds < 7.0 * 86400.0)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(seconds);
}
