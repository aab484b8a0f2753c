/*
 * Builds a fake battery whose figures agree with one another, so that values derived from them can
 * be checked by hand. It is returned by value, and a caller can change single parts of it before
 * use.
 */
#pragma once

#include <cstdint>

#include "fakes/FakeBatteryDriver.h"

// A system battery of the fake driver that reports every information class: 62.5 % of
// 40000 mWh, discharging at 12.5 W, 11.1 V, made 2003-3-7, 298.1 K, a critical bias of
// criticalBiasMw.
inline FakeBatteryDriver::Interface reportingBattery(const char16_t* manufacturer = u"SMP",
                                                     std::uint32_t criticalBiasMw = 100) {
    using Level = BatteryInformationLevel;
    FakeBatteryDriver::Interface battery;
    battery.setText(Level::BatteryManufactureName, manufacturer);
    battery.setText(Level::BatteryDeviceName, u"5B10W13930");
    battery.setText(Level::BatterySerialNumber, u"1234");
    battery.setText(Level::BatteryUniqueID, u"SMP5B10W139301234");
    // Seconds: 25000 mWh left at 12500 mW last 2 hours, which is 7200.
    battery.setValue(Level::BatteryEstimatedTime, 7200);
    battery.setInformation(BatteryInformation{BATTERY_SYSTEM_BATTERY,
                                              1,
                                              {0, 0, 0},
                                              {'L', 'I', 'O', 'N'},
                                              57000,
                                              40000,
                                              2500,
                                              400,
                                              criticalBiasMw,
                                              120});
    battery.setDate(BatteryManufactureDate{7, 3, 2003});
    // Tenths of a kelvin, so 2981 is 298.1 K.
    battery.setValue(Level::BatteryTemperature, 2981);
    // The rate is negative while discharging; 25000 of the 40000 above gives the 62.5 %.
    battery.status = BatteryStatus{BATTERY_DISCHARGING, 25000, 11100, -12500};
    return battery;
}
