#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/BatteryDriver.h"
#include "platform/linux/ClassSnapshot.h"

// The kernel's power_supply class as the battery driver and the system power status both
// read it. While a snapshot taken through takeSnapshot lives, every call of snapshot()
// answers with the one taken when the first of them was taken; otherwise each call takes a
// new one. Both ports of one process share one of these, so that a tick's power status and
// its devices show the same moment.
//
// Between snapshots it remembers what cannot change while a supply exists (an older
// kernel's file set and type; see SupplyLayout) and ACPI's alarm, which is read at most once
// per alarmRereadMs for each battery, except in the first snapshot after freshAlarmWanted():
// the battery driver asks for that when a device set is made, which is what a query that a
// person asks for does (the battery information window makes a set for each look), while
// the run's ticks and the mini monitor query the run's one set again and again. This state
// belongs to this object alone; one thread at a time reads through it.
class PowerSupplyClass {
  public:
    // clockMs: a steady clock in milliseconds, for the age of a remembered alarm.
    explicit PowerSupplyClass(std::string root = "/sys/class/power_supply",
                              std::function<std::int64_t()> clockMs = {});

    PowerSupplyClass(const PowerSupplyClass&) = delete;
    PowerSupplyClass& operator=(const PowerSupplyClass&) = delete;

    const std::string& root() const { return root_; }

    // The snapshot that a live BatterySnapshot keeps, or a new one when none lives.
    std::shared_ptr<const ClassSnapshot> snapshot();

    // Keeps the current snapshot (a new one when none is kept) until the result goes.
    std::unique_ptr<BatterySnapshot> takeSnapshot();

    // The next snapshot taken reads every battery's alarm anew.
    void freshAlarmWanted() { freshAlarm_ = true; }

  private:
    class KeptSnapshot;

    std::shared_ptr<const ClassSnapshot> take();

    std::string root_;
    std::function<std::int64_t()> clockMs_;
    SupplyLayouts layouts_;
    bool freshAlarm_ = true;
    std::shared_ptr<const ClassSnapshot> kept_;
    int keepers_ = 0;  // live BatterySnapshots
};
