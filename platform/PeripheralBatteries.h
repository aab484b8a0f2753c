#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A battery of a device beside the system (a mouse, a keyboard, a headset, a pen): the
// kernel's power_supply entries of scope Device, which get no battery slot.
struct PeripheralBattery {
    std::string name;      // the model name, else the supply's name
    std::int32_t percent;  // 0 to 100, or -1 when it reports only a level
    std::string level;     // the capacity level in words ("Low", "Full"), else empty
    bool operator==(const PeripheralBattery&) const = default;
};

// The peripheral batteries present now.
class PeripheralBatteries {
  public:
    virtual ~PeripheralBatteries() = default;

    // In the class's name order; none when they cannot be read.
    virtual std::vector<PeripheralBattery> read() = 0;
};
