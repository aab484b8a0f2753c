#pragma once

#include "platform/linux/SupplySnapshot.h"

// What a supply of the power_supply class is for, judged by its `type` and `scope`, never by
// its name.
enum class SupplyRole {
    SystemBattery,  // type Battery, scope not Device (missing and Unknown count as System)
    Ups,            // type UPS
    LinePower,      // type Mains, USB*, Wireless, scope not Device
    Ignored,        // peripheral batteries and chargers (scope Device), anything else
};

SupplyRole supplyRole(const SupplySnapshot& supply);

// A line-power supply's `online` value (0, 1 or 2), or -1 when it has none.
int supplyOnline(const SupplySnapshot& supply);

// Whether the supply is a battery that gets a battery slot.
inline bool isSlotBattery(SupplyRole role) {
    return role == SupplyRole::SystemBattery || role == SupplyRole::Ups;
}
