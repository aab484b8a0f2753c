#pragma once

#include <memory>
#include <string>

#include "platform/SystemPower.h"
#include "platform/linux/PowerSupplyClass.h"

// The whole-system power status from the kernel's power_supply class, over the system
// batteries (peripheral batteries never count):
//
// clang-format off
// | field               | rule                                                                   |
// |---------------------|------------------------------------------------------------------------|
// | ACLineStatus        | the class's AC line state (see lineStatusOf)                           |
// | BatteryLifePercent  | 100 x sum(remaining mWh) / sum(full mWh) over the batteries with       |
// |                     | energy data, else the mean of the batteries' percentages; rounded,     |
// |                     | 0 to 100; 255 with no battery in a bay                                 |
// | BatteryFlag         | 128 with no battery in a bay; 255 when the percent and the state are   |
// |                     | unknown; else 8 if one charges, with 1 above 66 %, 2 from 5 % to       |
// |                     | below 33 %, 4 (without 2) below 5 %                                    |
// | BatteryLifeTime     | on battery power with a pack discharging and none charging:            |
// |                     | 3600 x sum(remaining mWh) / sum(discharge mW), idle packs included;    |
// |                     | else 0xFFFFFFFF                                                        |
// | BatteryFullLifeTime | the same with sum(full mWh); else 0xFFFFFFFF                           |
// clang-format on
//
// readStatus fails only when the class folder cannot be read. It answers from the class's
// snapshot: the one a live battery snapshot keeps, else a new one.
class LinuxSystemPower : public SystemPower {
  public:
    explicit LinuxSystemPower(PowerSupplyClass& supplies);
    // With a class of its own under root.
    explicit LinuxSystemPower(std::string root = "/sys/class/power_supply");

    bool readStatus(SystemPowerStatus& status) override;
    // "<class folder>: <strerror>" of the listing that failed.
    std::string lastErrorText() override;

  private:
    std::unique_ptr<PowerSupplyClass> own_;
    PowerSupplyClass& supplies_;
    int lastError_ = 0;
};
