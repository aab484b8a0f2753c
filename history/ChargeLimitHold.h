#pragma once

#include <cstdint>
#include <string>

#include "platform/ChargeLimits.h"

// A battery held at its charge limit: on A/C, neither charging nor discharging (the kernel's
// "Not charging", or some firmware's "Discharging" at 0 W: a rate of 0 mW either way), at
// its end threshold, above it or within heldBelowEndPercent points below it (charging
// starts again only under the start threshold). Never while the limit is off.
inline constexpr std::int32_t heldBelowEndPercent = 5;

bool heldAtLimit(ChargeLimit limit, std::int32_t percentTenths, std::int32_t rateMw,
                 std::uint8_t acLineStatus);

// "held at its 80 % limit".
std::string heldAtLimitText(ChargeLimit limit);
