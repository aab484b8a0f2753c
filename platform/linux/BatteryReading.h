#pragma once

#include <cstdint>
#include <optional>

#include "platform/BatteryRecords.h"

class SupplySnapshot;

// Below 10 mW (0.01 W) a battery counts as idle: no drain to estimate a time from.
inline constexpr double minimumRateMw = 10.0;

// What a battery supply's attributes say in the units of the battery records: the
// capacities, voltage, rate and state that both the battery driver and the system power
// status are built from. The battery driver port's contract is the platform's records, so
// beside scaling the values this derives what those records carry and the kernel does not
// give as such: the charging, discharging and critical flags (from status, rate, percent
// and the AC line) and the estimated time to empty. The engine's own estimates (the rate
// in percent per second, the times it fills in) stay in the engine.
struct BatteryReading {
    enum class State { Idle, Charging, Discharging };

    bool relative = false;                  // capacities and rate in percent, not mWh and mW
    std::uint32_t designedCapacity = 0;     // mWh (or 100); 0 unknown
    std::uint32_t fullChargedCapacity = 0;  // mWh (or 100); 0 unknown
    std::uint32_t remaining = BATTERY_UNKNOWN_CAPACITY;  // mWh (or percent)
    std::uint32_t voltage = BATTERY_UNKNOWN_VOLTAGE;     // mV
    std::int32_t rate = BATTERY_UNKNOWN_RATE;            // mW (or percent per hour), signed
    std::uint32_t alarm = 0;                             // firmware warning level, mWh
    std::uint32_t estimatedTime = BATTERY_UNKNOWN_TIME;  // seconds to empty
    State state = State::Idle;
    bool critical = false;
    std::optional<double> percent;  // 0 to 100
};

// A value in the records' unsigned range, rounded to the nearest unit; nothing when it is
// not a number or does not fit (0xFFFFFFFF is every record's "unknown").
std::optional<std::uint32_t> toRecord(std::optional<double> value);

// Reads the battery of snapshot; lineStatus is the system's AC state (0, 1 or 255), used
// to resolve an "Unknown" status.
BatteryReading readBattery(const SupplySnapshot& snapshot, std::uint8_t lineStatus);
