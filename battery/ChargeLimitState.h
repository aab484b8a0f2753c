#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChargeLimits.h"

class BatterySlotSet;

// The limit in effect for a slot's pack: found among the readings by the pack's unique ID;
// none for a pack without one, without threshold attributes, or with its limit off.
std::optional<ChargeLimit> slotChargeLimit(const BatterySlotSet& slots, int slot,
                                           const std::vector<BatteryChargeLimit>& limits);

// Whether a battery that does not charge on A/C power is held at its charge limit: the
// kernel says "Not charging" there (some firmware "Discharging" at 0 W), which is no
// discharge. Only for a limit below 100 %, and for a charge at or above where charging
// would start again (the start threshold, or 5 points below the end for a battery that takes
// only an end).
bool heldAtChargeLimit(bool onAc, std::uint32_t powerState, std::int32_t rateMw, double percent,
                       const ChargeLimit& limit);

// What a battery held at its limit shows instead of its rate: "held at its 80 % limit".
std::string heldAtChargeLimitText(const ChargeLimit& limit);

// The seconds until the charging batteries reach their limits (their full charge where they
// have none): the energy they lack over the rate they charge at, all together. None when no
// battery charges at a known rate in mWh.
std::optional<std::uint32_t> secondsToChargeLimit(const BatterySlotSet& slots,
                                                  const std::vector<BatteryChargeLimit>& limits);
