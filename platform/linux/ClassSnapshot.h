#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemPowerStatus.h"
#include "platform/linux/BatteryReading.h"
#include "platform/linux/SupplyRole.h"
#include "platform/linux/SupplySnapshot.h"

// The kernel's power_supply class at one moment: every supply read once, in natural name
// order (BAT9 before BAT10), with its role, the AC line state they give, and the reading of
// every battery in its bay. The battery driver's devices and the system power status are
// both built from one of these.
struct ClassSnapshot {
    struct Supply {
        std::string name;
        SupplyRole role = SupplyRole::Ignored;
        int online = -1;  // line power: the `online` value (0, 1, 2), or -1 when it has none
        std::shared_ptr<const SupplySnapshot> attributes;
        std::optional<BatteryReading> battery;  // slot batteries in their bay
    };

    bool listed = false;  // false when the class folder could not be read
    int listError = 0;    // then the errno of the failed listing
    std::vector<Supply> supplies;
    std::uint8_t lineStatus = AC_LINE_UNKNOWN;

    // Reads the class under root, with nothing remembered.
    static std::shared_ptr<const ClassSnapshot> read(const std::string& root);

    // Reads the class under root with what layouts remembers of its supplies, and leaves
    // in layouts what the next snapshot can use (only supplies that this one listed).
    static std::shared_ptr<const ClassSnapshot> read(const std::string& root,
                                                     SupplyLayouts& layouts,
                                                     const SnapshotMoment& moment);

    // The supply named name, or null.
    const Supply* find(std::string_view name) const;
};

// The AC line state of supplies (0 offline, 1 online, 255 unknown). Line-power supplies
// decide it when any has `online`: 1 as soon as one is online, else 0. Otherwise the system
// batteries' `status` does: 1 when one is Charging, Full or Not charging, 0 when one is
// Discharging, else 255; and a machine with neither batteries nor line power runs on
// mains, 1.
std::uint8_t lineStatusOf(const std::vector<ClassSnapshot::Supply>& supplies);
