#pragma once

#include <cstddef>
#include <cstdint>

// The whole system's power status, 12 bytes, in the layout that the shared status record
// carries unchanged (little-endian, no padding).
struct SystemPowerStatus {
    std::uint8_t ACLineStatus;        // 0 offline, 1 online, 255 unknown
    std::uint8_t BatteryFlag;         // 1 high, 2 low, 4 critical, 8 charging, 128 none, 255
    std::uint8_t BatteryLifePercent;  // 0 to 100, 255 unknown
    std::uint8_t Reserved1;
    std::uint32_t BatteryLifeTime;      // seconds left, 0xFFFFFFFF unknown
    std::uint32_t BatteryFullLifeTime;  // seconds a full charge lasts, 0xFFFFFFFF unknown
};

static_assert(sizeof(SystemPowerStatus) == 12);
static_assert(offsetof(SystemPowerStatus, BatteryLifeTime) == 4);
static_assert(offsetof(SystemPowerStatus, BatteryFullLifeTime) == 8);

inline constexpr std::uint8_t AC_LINE_OFFLINE = 0;
inline constexpr std::uint8_t AC_LINE_ONLINE = 1;
inline constexpr std::uint8_t AC_LINE_UNKNOWN = 255;

inline constexpr std::uint8_t BATTERY_FLAG_HIGH = 1;
inline constexpr std::uint8_t BATTERY_FLAG_LOW = 2;
inline constexpr std::uint8_t BATTERY_FLAG_CRITICAL = 4;
inline constexpr std::uint8_t BATTERY_FLAG_CHARGING = 8;
inline constexpr std::uint8_t BATTERY_FLAG_NO_BATTERY = 128;
inline constexpr std::uint8_t BATTERY_FLAG_UNKNOWN = 255;

inline constexpr std::uint8_t BATTERY_PERCENTAGE_UNKNOWN = 255;
inline constexpr std::uint32_t BATTERY_LIFE_UNKNOWN = 0xFFFFFFFF;
