#pragma once

#include <cstddef>
#include <cstdint>

// The records that the battery driver fills, in a fixed binary layout
// (little-endian, natural alignment, no padding). Capacities are mWh, or "relative" units
// when Capabilities has BATTERY_CAPACITY_RELATIVE; voltages mV; rates mW (or relative units
// per hour), negative while discharging.

// Capabilities bits.
inline constexpr std::uint32_t BATTERY_SYSTEM_BATTERY = 0x80000000;
inline constexpr std::uint32_t BATTERY_CAPACITY_RELATIVE = 0x40000000;
inline constexpr std::uint32_t BATTERY_IS_SHORT_TERM = 0x20000000;

// PowerState bits.
inline constexpr std::uint32_t BATTERY_POWER_ON_LINE = 0x00000001;
inline constexpr std::uint32_t BATTERY_DISCHARGING = 0x00000002;
inline constexpr std::uint32_t BATTERY_CHARGING = 0x00000004;
inline constexpr std::uint32_t BATTERY_CRITICAL = 0x00000008;

// "Unknown" values of the records.
inline constexpr std::uint32_t BATTERY_UNKNOWN_CAPACITY = 0xFFFFFFFF;
inline constexpr std::uint32_t BATTERY_UNKNOWN_VOLTAGE = 0xFFFFFFFF;
inline constexpr std::int32_t BATTERY_UNKNOWN_RATE = INT32_MIN;  // 0x80000000
inline constexpr std::uint32_t BATTERY_UNKNOWN_TIME = 0xFFFFFFFF;

// Length of every driver text, in UTF-16 units; a text that fills them has no terminator.
inline constexpr int batteryTextUnits = 256;

struct BatteryInformation {
    std::uint32_t Capabilities;
    std::uint8_t Technology;  // 0 primary, 1 rechargeable
    std::uint8_t Reserved[3];
    std::uint8_t Chemistry[4];  // four characters, not zero-terminated
    std::uint32_t DesignedCapacity;
    std::uint32_t FullChargedCapacity;
    std::uint32_t DefaultAlert1;
    std::uint32_t DefaultAlert2;
    std::uint32_t CriticalBias;
    std::uint32_t CycleCount;  // 0 when unknown
};

static_assert(sizeof(BatteryInformation) == 36);
static_assert(offsetof(BatteryInformation, Chemistry) == 8);
static_assert(offsetof(BatteryInformation, DesignedCapacity) == 12);
static_assert(offsetof(BatteryInformation, CycleCount) == 32);

struct BatteryManufactureDate {
    std::uint8_t Day;
    std::uint8_t Month;
    std::uint16_t Year;
};

static_assert(sizeof(BatteryManufactureDate) == 4);

struct BatteryStatus {
    std::uint32_t PowerState;  // BATTERY_POWER_ON_LINE | BATTERY_DISCHARGING | ...
    std::uint32_t Capacity;    // remaining, or BATTERY_UNKNOWN_CAPACITY
    std::uint32_t Voltage;     // mV, or BATTERY_UNKNOWN_VOLTAGE
    std::int32_t Rate;         // signed, or BATTERY_UNKNOWN_RATE
};

static_assert(sizeof(BatteryStatus) == 16);
static_assert(offsetof(BatteryStatus, Rate) == 12);

// The information classes of an information request, with their fixed numbers (the
// shared record and the dialogs use them).
enum class BatteryInformationLevel : std::uint32_t {
    BatteryInformation = 0,
    BatteryGranularityInformation = 1,
    BatteryTemperature = 2,      // unsigned 32-bit, tenths of a kelvin
    BatteryEstimatedTime = 3,    // unsigned 32-bit seconds, BATTERY_UNKNOWN_TIME
    BatteryDeviceName = 4,       // text of batteryTextUnits UTF-16 units
    BatteryManufactureDate = 5,  // BatteryManufactureDate
    BatteryManufactureName = 6,  // text
    BatteryUniqueID = 7,         // text
    BatterySerialNumber = 8,     // text
};
