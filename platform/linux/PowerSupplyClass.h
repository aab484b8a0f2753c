#pragma once

#include <memory>
#include <string>

#include "platform/BatteryDriver.h"
#include "platform/linux/ClassSnapshot.h"

// The kernel's power_supply class as the battery driver and the system power status both
// read it. While a snapshot taken here lives, every reading is the one made when the first
// live snapshot was taken; otherwise every reading is new. Both ports of one process share
// one of these, so that a tick's power status and its devices show the same moment.
class PowerSupplyClass {
  public:
    explicit PowerSupplyClass(std::string root = "/sys/class/power_supply");

    PowerSupplyClass(const PowerSupplyClass&) = delete;
    PowerSupplyClass& operator=(const PowerSupplyClass&) = delete;

    const std::string& root() const { return root_; }

    // The held reading, or a new one when no snapshot lives.
    std::shared_ptr<const ClassSnapshot> reading();

    // Holds the current reading (a new one when none is held) until the result goes.
    std::unique_ptr<BatterySnapshot> takeSnapshot();

  private:
    class Hold;

    std::string root_;
    std::shared_ptr<const ClassSnapshot> held_;
    int holds_ = 0;
};
