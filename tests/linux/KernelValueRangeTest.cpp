// Attribute values beyond what the power_supply class can print (it prints C ints): each is
// unknown in its record field, as an unreadable value is, never a huge reading.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battery/BatterySlotSet.h"
#include "support/FixtureTree.h"
#include "support/RealClassPorts.h"

namespace {

struct Case {
    const char* situation;
    const char* attribute;
    const char* value;
    std::uint32_t voltage;   // mV
    std::uint32_t capacity;  // mWh
    std::uint32_t full;      // mWh
    std::uint32_t seconds;   // estimated time
    float percent;
};

constexpr std::uint32_t unknownVoltage = BATTERY_UNKNOWN_VOLTAGE;
constexpr std::uint32_t unknownCapacity = BATTERY_UNKNOWN_CAPACITY;

// The fixture's pack discharges at 10 W with 25 of 50 Wh left at 11.558 V: 9000 s to go.
const Case cases[] = {
    {"as_read", "manufacturer", "Maker", 11558, 25000, 50000, 9000, 50.0f},
    {"voltage_a_thousand_times_a_32_bit_int", "voltage_now", "2147483648000", unknownVoltage, 25000,
     50000, 9000, 50.0f},
    {"voltage_at_the_largest_int", "voltage_now", "2147483647", 2147484, 25000, 50000, 9000, 50.0f},
    {"energy_beyond_an_int", "energy_now", "2147483648", 11558, unknownCapacity, 50000, 0xFFFFFFFF,
     0.0f},
    {"full_energy_beyond_a_64_bit_int", "energy_full", "99999999999999999999", 11558, 25000, 0,
     9000, 0.0f},
    {"fuel_gauge_time_beyond_an_int", "time_to_empty_now", "2147483648", 11558, 25000, 50000, 9000,
     50.0f},
    {"percent_beyond_an_int", "capacity", "4294967346", 11558, 25000, 50000, 9000, 50.0f},
};

TEST(KernelValueRange, ValueBeyondTheClassesIntIsUnknownInItsField) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree tree;
        tree.copyFrom(ownFixture("half-full-discharging"));
        tree.write(std::string("BAT0/") + c.attribute, std::string(c.value) + "\n");
        const RealClassPorts real(tree.path());
        const BatterySlotSet set(noWindow);
        ASSERT_EQ(set.batteryCount, 1);
        ASSERT_EQ(set.statusValid[0], 1);
        EXPECT_EQ(set.status[0].Voltage, c.voltage);
        EXPECT_EQ(set.status[0].Capacity, c.capacity);
        EXPECT_EQ(set.info[0].FullChargedCapacity, c.full);
        EXPECT_EQ(set.estimatedTime[0], c.seconds);
        EXPECT_FLOAT_EQ(set.percent[0], c.percent);
    }
}

}  // namespace
