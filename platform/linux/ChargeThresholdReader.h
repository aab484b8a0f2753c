#pragma once

#include <string>
#include <vector>

#include "platform/ChargeLimits.h"

// The charge thresholds in effect, read from the power_supply class under root without
// privilege: one entry per system battery (type Battery, scope not Device) that has
// `charge_control_end_threshold`, in natural name order. A battery counts as settable only
// when its end threshold, and its start threshold where it has one, read as numbers from 0
// to 100: an attribute that exists but cannot be read (ENODATA on some ASUS models, any
// other error, an empty or odd value) leaves it not settable, at 0/100, so that nothing is
// ever written blind. A class folder that cannot be read gives no batteries.
std::vector<BatteryChargeLimit> readChargeThresholds(
    const std::string& root = "/sys/class/power_supply");
