#pragma once

#include <vector>

#include "platform/PeripheralBatteries.h"
#include "platform/linux/ClassSnapshot.h"

class PowerSupplyClass;

// The peripheral batteries of a snapshot of the power_supply class: supplies of type
// Battery and scope Device, in their bay, with a percent or a capacity level.
std::vector<PeripheralBattery> peripheralBatteriesOf(const ClassSnapshot& snapshot);

// The peripheral batteries port on the class that the battery driver reads too: read while
// a reading's snapshot is kept (the panel asks in the reading's hook, inside the snapshot
// thread's hand-over), it takes no snapshot of its own, so that a slow supply never holds
// up the window thread; outside one it takes one.
class LinuxPeripheralBatteries : public PeripheralBatteries {
  public:
    explicit LinuxPeripheralBatteries(PowerSupplyClass& supplies) : supplies_(supplies) {}
    std::vector<PeripheralBattery> read() override;

  private:
    PowerSupplyClass& supplies_;
};
