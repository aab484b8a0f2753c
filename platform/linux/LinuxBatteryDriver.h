#pragma once

#include <memory>
#include <string>

#include "platform/BatteryDriver.h"
#include "platform/linux/PowerSupplyClass.h"

// The battery class driver on the kernel's power_supply class.
//
// Device interfaces: the supplies of type Battery whose scope is not Device, and those of
// type UPS, in natural name order (BAT0, BAT1, ..., BAT9, BAT10). The list is made anew at
// member index 0 of every enumeration, so batteries may come and go between queries. Every
// request on a device answers from one snapshot of its supply (the uevent plus the attribute
// files the uevent leaves out): the kept snapshot's while one lives, else one taken when the
// device is opened.
//
// clang-format off
// | record field            | attribute(s)                          | conversion                         | unknown / failure                    |
// |-------------------------|---------------------------------------|------------------------------------|--------------------------------------|
// | open                    | the supply's folder                   | -                                  | fails: folder vanished or unreadable |
// | tag                     | present (missing = present)           | hash of maker, model, serial       | fails: present is 0 (empty bay)      |
// | ManufactureName         | manufacturer                          | cleaned, UTF-8 to UTF-16           | fails: missing or empty              |
// | DeviceName              | model_name                            | cleaned                            | fails: missing or empty              |
// | SerialNumber            | serial_number                         | cleaned (trimmed)                  | fails: missing or empty              |
// | UniqueID                | manufacturer + model_name + serial    | concatenated, cleaned              | all empty: name + device link        |
// | EstimatedTime (s)       | time_to_empty_now/_avg, discharging   | as is                              | BATTERY_UNKNOWN_TIME                 |
// |                         | else remaining / |rate|, discharging  | 3600 x mWh / mW, rate above 10 mW  | BATTERY_UNKNOWN_TIME                 |
// | Capabilities            | type, relative units                  | 0x80000000 system battery,         | -                                    |
// |                         |                                       | 0x40000000 percent only,           |                                      |
// |                         |                                       | 0x20000000 UPS                     |                                      |
// | Technology              | -                                     | 1: every kernel battery is         | -                                    |
// |                         |                                       | rechargeable                       |                                      |
// | Chemistry               | technology                            | Li-ion/Li-poly/LiFe/LiMn "LION",   | four zero bytes                      |
// |                         |                                       | NiMH "NiMH", NiCd "NiCd"           |                                      |
// | DesignedCapacity (mWh)  | energy_full_design                    | µWh / 1000                         | 0                                    |
// |                         | charge_full_design x design voltage   | µAh x µV / 1e9                     | 0                                    |
// |                         | percent only                          | 100                                |                                      |
// | FullChargedCapacity     | energy_full / charge_full x V         | as above; below 0.01 Wh: design;   | 0                                    |
// |                         |                                       | raised to remaining if lower       |                                      |
// | DefaultAlert1 (mWh)     | alarm (ACPI warning level)            | as the capacities                  | 0                                    |
// | DefaultAlert2, Critical | not exported by Linux                 | -                                  | 0                                    |
// | CycleCount              | cycle_count                           | as is                              | 0                                    |
// | ManufactureDate         | manufacture_year/_month/_day          | as is                              | fails: any missing or out of range   |
// | Temperature (0.1 K)     | temp (0.1 °C)                         | (temp x 10 + 27315 + 5) / 10       | fails: missing                       |
// | PowerState              | AC line of the class                  | 1 when online                      | -                                    |
// |                         | status                                | 2 Discharging, 4 Charging; an      |                                      |
// |                         |                                       | Unknown pack discharges only with  |                                      |
// |                         |                                       | a negative rate, or on battery     |                                      |
// |                         |                                       | power with a rate above 10 mW      |                                      |
// |                         | capacity_level, percent               | 8: Critical, or discharging at     |                                      |
// |                         |                                       | 5 % or less                        |                                      |
// | Capacity (mWh)          | energy_now (energy_avg below 0.01 Wh) | µWh / 1000                         | BATTERY_UNKNOWN_CAPACITY             |
// |                         | charge_now x design voltage           | µAh x µV / 1e9                     |                                      |
// |                         | capacity, when the above is missing   | full x capacity / 100              |                                      |
// |                         | percent only: capacity                | percent                            |                                      |
// | Voltage (mV)            | voltage_now, else voltage_avg         | µV / 1000                          | BATTERY_UNKNOWN_VOLTAGE              |
// | Rate (mW, signed)       | power_now, or current_now x V         | magnitude µW / 1000 or             | BATTERY_UNKNOWN_RATE: attribute      |
// |                         |                                       | µA x µV / 1e9, sign from status;   | missing (whatever the status), or    |
// |                         |                                       | 0 when Full, Not charging or idle  | above 300 W                          |
// clang-format on
//
// Energy or charge: energy when energy_full is at least 0.01 Wh, else charge. The design
// voltage for charge is the first of voltage_max_design, voltage_min_design, voltage_now
// above 1 V; a charge battery without one is reported in percent (Capabilities
// 0x40000000), never with a guessed voltage. Values round to the nearest unit. A value
// that is not a number, negative where a count is meant, or out of the record's range is
// unknown. Texts lose invalid UTF-8, control characters and U+FFFD, and are trimmed and cut
// to 256 UTF-16 units on a character boundary.
class LinuxBatteryDriver : public BatteryDriver {
  public:
    explicit LinuxBatteryDriver(PowerSupplyClass& supplies);
    // With a class of its own under root.
    explicit LinuxBatteryDriver(std::string root = "/sys/class/power_supply");

    std::unique_ptr<BatterySnapshot> takeSnapshot() override;
    void takeSnapshotThen(void (*then)(WindowHandle), WindowHandle window) override;
    std::unique_ptr<BatteryDeviceSet> createDeviceSet(WindowHandle parent) override;
    std::unique_ptr<BatteryDevice> openDevice(const char* path) override;

  private:
    std::unique_ptr<PowerSupplyClass> own_;
    PowerSupplyClass& supplies_;
};
