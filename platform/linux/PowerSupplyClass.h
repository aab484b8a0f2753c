#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The supplies of the kernel's power_supply class and what each is for, judged by its
// `type` and `scope` files, never by its name.
enum class SupplyRole {
    SystemBattery,  // type Battery, scope not Device (missing and Unknown count as System)
    Ups,            // type UPS
    LinePower,      // type Mains, USB*, Wireless, scope not Device
    Ignored,        // peripheral batteries and chargers (scope Device), anything else
};

struct SupplyEntry {
    std::string name;
    SupplyRole role;
    int online;  // line power: the `online` value (0, 1, 2), or -1 when it has none
};

// True when a comes before b in natural order: digit runs compare as numbers, so BAT9
// comes before BAT10.
bool naturalLess(std::string_view a, std::string_view b);

// Lists the supplies under root in natural name order. False when root cannot be read.
bool scanPowerSupplies(const std::string& root, std::vector<SupplyEntry>& supplies);

// Whether the supply is a battery that gets a battery slot.
inline bool isSlotBattery(SupplyRole role) {
    return role == SupplyRole::SystemBattery || role == SupplyRole::Ups;
}

// The AC line state of the class (0 offline, 1 online, 255 unknown). Line-power supplies
// decide it when any has `online`: 1 as soon as one is online, else 0. Otherwise the system
// batteries' `status` files do: 1 when one is Charging, Full or Not charging, 0 when one is
// Discharging, else 255; and a machine with neither batteries nor line power runs on
// mains, 1.
std::uint8_t readLineStatus(const std::string& root, const std::vector<SupplyEntry>& supplies);
