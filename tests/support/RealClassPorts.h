#pragma once

#include <string>

#include "platform/Ports.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "platform/linux/PowerSupplyClass.h"

// The real battery driver and system power status on the power_supply tree at root, in the
// ports while this lives.
class RealClassPorts {
  public:
    explicit RealClassPorts(const std::string& root)
        : supplies_(root), driver_(supplies_), power_(supplies_) {
        ports = Ports{};
        ports.batteryDriver = &driver_;
        ports.systemPower = &power_;
    }
    ~RealClassPorts() { ports = Ports{}; }
    RealClassPorts(const RealClassPorts&) = delete;
    RealClassPorts& operator=(const RealClassPorts&) = delete;

  private:
    PowerSupplyClass supplies_;
    LinuxBatteryDriver driver_;
    LinuxSystemPower power_;
};
