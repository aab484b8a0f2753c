/*
 * Checks the status that LinuxSystemPower derives from a power_supply class folder: mains, battery
 * flag, percentage and the two times. A parameterised test reads whole fixture trees and compares
 * every field, while the other two build small folders of their own for the flag's limits and for
 * a missing or empty class folder. The root passed in is the class folder itself, so BAT0 lies
 * directly beneath it.
 */
#include "platform/linux/LinuxSystemPower.h"

#include <gtest/gtest.h>

#include "support/FixtureTree.h"

namespace {

// Expected in both time columns wherever a row gives no estimate, as when the battery is charging
// or its rate is not known.
constexpr std::uint32_t unknown = BATTERY_LIFE_UNKNOWN;

struct Case {
    const char* fixture;
    bool shared;
    // In order: mains, flag, percentage, reserved, seconds left, seconds when full. Flag 9 is high
    // (1) with charging (8), and 128 means no battery, which goes with a percentage of 255. The
    // columns agree with each other: for two-batteries-discharging, 9639 of 16723 seconds is 57.6
    // %, and the percentage is 58.
    SystemPowerStatus expected;
};

const Case cases[] = {
    {"ac-adapter-online-old-kernel", true, {1, 128, 255, 0, unknown, unknown}},
    {"asus-v16-energy-not-charging-at-limit", true, {1, 1, 97, 0, unknown, unknown}},
    {"dell-pn1vn08-charge-charging", true, {1, 9, 98, 0, unknown, unknown}},
    {"dell-xps13-ucsi-usbc-offline", true, {0, 128, 255, 0, unknown, unknown}},
    {"dell-xps15-9560-charge-discharging", true, {0, 1, 93, 0, 11105, 11986}},
    {"dell-xps15-bat1-energy-full-no-power-now", true, {1, 1, 100, 0, unknown, unknown}},
    {"lenovo-42t4977-energy-unknown-power0", true, {255, 0, 33, 0, unknown, unknown}},
    {"logitech-g903-hidpp-receiver-and-usb", true, {1, 128, 255, 0, unknown, unknown}},
    {"logitech-g935-headset-hidpp-discharging-3pct", true, {1, 128, 255, 0, unknown, unknown}},
    {"steelseries-headset-device-scope", true, {1, 128, 255, 0, unknown, unknown}},
    {"thinkpad-45n1153-energy-discharging-perfile", true, {0, 1, 69, 0, 10812, 15723}},
    {"thinkpad-lnv45n1-energy-discharging-ac-offline", true, {0, 1, 81, 0, 26327, 32437}},
    {"wacom-intuos-pro-bluetooth-discharging", true, {1, 128, 255, 0, unknown, unknown}},
    {"wacom-intuos5-dongle-charging", true, {1, 128, 255, 0, unknown, unknown}},
    {"wacom-pen-digitiser-unknown-status", true, {1, 128, 255, 0, unknown, unknown}},
    {"two-batteries-discharging", false, {0, 0, 58, 0, 9639, 16723}},
    {"second-battery-bay-empty", false, {1, 9, 75, 0, unknown, unknown}},
    {"percent-only-system-battery", false, {0, 0, 64, 0, unknown, unknown}},
    {"charge-without-voltage", false, {0, 0, 50, 0, unknown, unknown}},
    {"bad-values", false, {255, 1, 100, 0, unknown, unknown}},
};

class FixtureTreeStatus : public testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(LinuxSystemPower, FixtureTreeStatus, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& test) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and the fixture names contain hyphens.
                             return fixtureTestName(test.param.fixture);
                         });

TEST_P(FixtureTreeStatus, StatusOfTheTree) {
    const Case& c = GetParam();
    FIXTURE_ROOT(root, c.fixture, c.shared);
    LinuxSystemPower power(root);
    SystemPowerStatus status{};
    // ASSERT, because after a failed read the comparisons below would only test the zeroed record.
    ASSERT_TRUE(power.readStatus(status));
    EXPECT_EQ(status.ACLineStatus, c.expected.ACLineStatus);
    EXPECT_EQ(status.BatteryFlag, c.expected.BatteryFlag);
    EXPECT_EQ(status.BatteryLifePercent, c.expected.BatteryLifePercent);
    EXPECT_EQ(status.Reserved1, 0);
    EXPECT_EQ(status.BatteryLifeTime, c.expected.BatteryLifeTime);
    EXPECT_EQ(status.BatteryFullLifeTime, c.expected.BatteryFullLifeTime);
}

TEST(LinuxSystemPower, FlagsAtTheThresholds) {
    struct Threshold {
        const char* energyNow;
        std::uint8_t percent;
        std::uint8_t flag;
    };
    // With a full energy of 100000000, each million is one percent. The rows sit on both sides of
    // each limit: high from 67, low from 32 down to 5, critical from 4 down.
    const Threshold thresholds[] = {
        {"67000000", 67, 1}, {"66000000", 66, 0}, {"33000000", 33, 0}, {"32000000", 32, 2},
        {"5000000", 5, 2},   {"4000000", 4, 4},   {"0", 0, 4},  // below 5 % critical alone: 2 | 4
                                                                // would read as "Normal"
    };
    for (const Threshold& t : thresholds) {
        SCOPED_TRACE(t.energyNow);
        ScratchTree tree;
        tree.write("BAT0/type", "Battery\n");
        tree.write("BAT0/status", "Discharging\n");
        tree.write("BAT0/energy_full", "100000000\n");
        tree.write("BAT0/energy_now", std::string(t.energyNow) + "\n");
        LinuxSystemPower power(tree.path());
        SystemPowerStatus status{};
        ASSERT_TRUE(power.readStatus(status));
        EXPECT_EQ(status.BatteryLifePercent, t.percent);
        EXPECT_EQ(status.BatteryFlag, t.flag);
        EXPECT_EQ(status.BatteryLifeTime, unknown) << "no rate, no estimate";
    }
}

TEST(LinuxSystemPower, FailsOnlyWithoutTheClassFolder) {
    LinuxSystemPower power("/nonexistent/power_supply");
    // Sevens differ from anything a read would store here, so they show that a failure writes
    // nothing. The second read below reuses the record and has to overwrite them.
    SystemPowerStatus status{7, 7, 7, 7, 7, 7};
    EXPECT_FALSE(power.readStatus(status));
    EXPECT_EQ(status.BatteryLifePercent, 7) << "left as it was";
    EXPECT_EQ(power.lastErrorText(), "/nonexistent/power_supply: No such file or directory");

    ScratchTree empty;
    LinuxSystemPower none(empty.path());
    ASSERT_TRUE(none.readStatus(status));
    EXPECT_EQ(status.ACLineStatus, 1) << "no battery and no supply: a desktop on mains";
    EXPECT_EQ(status.BatteryFlag, 128);
}

}  // namespace
