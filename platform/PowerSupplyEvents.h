#pragma once

#include <string>

// The kernel's news of its power supplies: a charger plugged in or out, a battery added,
// removed or changed.
class PowerSupplyEvents {
  public:
    virtual ~PowerSupplyEvents() = default;

    // From now on changed runs on the window thread after each burst of power supply
    // events. False when no event source can be made (the reason in failureText): the
    // caller then relies on its own timer.
    virtual bool watch(void (*changed)()) = 0;
    virtual std::string failureText() = 0;
};
