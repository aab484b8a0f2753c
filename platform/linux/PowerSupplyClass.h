#pragma once

#include <memory>
#include <string>

#include "platform/BatteryDriver.h"
#include "platform/linux/ClassSnapshot.h"

// The kernel's power_supply class as the battery driver and the system power status both
// read it. While a snapshot taken through takeSnapshot lives, every call of snapshot()
// answers with the one taken when the first of them was taken; otherwise each call takes a
// new one. Both ports of one process share one of these, so that a tick's power status and
// its devices show the same moment.
class PowerSupplyClass {
  public:
    explicit PowerSupplyClass(std::string root = "/sys/class/power_supply");

    PowerSupplyClass(const PowerSupplyClass&) = delete;
    PowerSupplyClass& operator=(const PowerSupplyClass&) = delete;

    const std::string& root() const { return root_; }

    // The snapshot that a live BatterySnapshot keeps, or a new one when none lives.
    std::shared_ptr<const ClassSnapshot> snapshot();

    // Keeps the current snapshot (a new one when none is kept) until the result goes.
    std::unique_ptr<BatterySnapshot> takeSnapshot();

  private:
    class KeptSnapshot;

    std::string root_;
    std::shared_ptr<const ClassSnapshot> kept_;
    int keepers_ = 0;  // live BatterySnapshots
};
