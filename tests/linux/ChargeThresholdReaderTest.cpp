// The charge thresholds in effect read from fixture trees, and who manages them according
// to TLP's configuration.

#include "platform/linux/ChargeThresholdReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battery/DriverText.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/TlpConfiguration.h"
#include "support/FixtureTree.h"

namespace {

// The battery driver's BatteryUniqueID of the supply name under root, as UTF-8.
std::string driverUniqueId(const std::string& root, const std::string& name) {
    LinuxBatteryDriver driver(root);
    const std::unique_ptr<BatteryDevice> device = driver.openDevice((root + "/" + name).c_str());
    std::uint32_t tag = 0;
    char16_t units[batteryTextUnits];
    // The checks run left to right, so the tag is filled in before it is used to ask for the ID.
    // Any failure gives a text that matches no fixture's ID, so the caller's comparison fails with
    // a readable message.
    if (!device || !device->queryTag(0, tag) ||
        !device->queryInformation(tag, BatteryInformationLevel::BatteryUniqueID,
                                  std::as_writable_bytes(std::span(units)))) {
        return "(no unique ID)";
    }
    // One UTF-16 unit takes at most three bytes of UTF-8, and a surrogate pair takes four for its
    // two units, so four bytes per unit hold the longest text with its terminator.
    char text[4 * batteryTextUnits];
    driverTextToUtf8(units, text, sizeof text);
    return text;
}

// The vectors are compared whole, so order counts as well as content. BAT0 has both ends, 75 and
// 80; BAT1 has no start threshold, which shows as hasStart false and a start of 0 beside its end
// of 60.
TEST(ChargeThresholdReader, SystemBatteriesWithThresholdsInNameOrder) {
    FIXTURE_ROOT(root, "charge-thresholds", false);
    // BAT2 has no thresholds; the peripheral and the adapter are never batteries here.
    const std::vector<BatteryChargeLimit> expected = {
        {"BAT0", "SMP5B10W139301234", true, true, {75, 80}},
        {"BAT1", "Sanyo\u00e9AP169", true, false, {0, 60}},
    };
    const std::vector<BatteryChargeLimit> read = readChargeThresholds(root);
    EXPECT_EQ(read, expected);
    // The reader and the battery driver must name a pack alike, so each ID is also compared with
    // the driver's own answer. The é in BAT1's ID takes that comparison through the UTF-16
    // conversion.
    for (const BatteryChargeLimit& battery : read) {
        EXPECT_EQ(battery.uniqueId, driverUniqueId(root, battery.battery)) << battery.battery;
    }
}

TEST(ChargeThresholdReader, ThresholdsThatCannotBeReadAreNotSettable) {
    FIXTURE_ROOT(root, "charge-thresholds-unreadable", false);
    // An end that reads nothing (as ENODATA), a start that reads nothing, a value out of
    // range, a value that is no number; BAT9 before BAT10.
    std::vector<std::string> names;
    for (const BatteryChargeLimit& battery : readChargeThresholds(root)) {
        names.push_back(battery.battery);
        EXPECT_FALSE(battery.settable) << battery.battery;
        // A pair of which only one end could be read must not show that end: the limit stays at
        // its default value.
        EXPECT_EQ(battery.inEffect, ChargeLimit{}) << battery.battery;
    }
    // This also catches an empty result, for which the loop above would check nothing. Plain text
    // order would put BAT10 before BAT9.
    EXPECT_EQ(names, (std::vector<std::string>{"BAT0", "BAT1", "BAT9", "BAT10"}));
}

TEST(ChargeThresholdReader, AsusWithOnlyAnEndThreshold) {
    FIXTURE_ROOT(root, "asus-v16-energy-not-charging-at-limit", true);
    const std::vector<BatteryChargeLimit> read = readChargeThresholds(root);
    // Stops the test here if the count is wrong, since the lines below index the first element.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(read[0].settable);
    EXPECT_FALSE(read[0].hasStart);
    EXPECT_EQ(read[0].inEffect, (ChargeLimit{0, 80}));
    EXPECT_EQ(read[0].uniqueId, driverUniqueId(root, "BAT0"));
}

TEST(ChargeThresholdReader, OddTrees) {
    ScratchTree tree;
    tree.write("BAT0/uevent", "POWER_SUPPLY_TYPE=Battery\n");
    // Writing a file below this name makes the name a folder. BAT0 must still be listed, only as
    // not settable, so the count below is 2.
    tree.write("BAT0/charge_control_end_threshold/x", "");     // a folder in the file's place
    tree.write("BAT1/uevent", "POWER_SUPPLY_TYPE=Battery\n");  // nothing identifies the pack
    tree.write("BAT1/charge_control_end_threshold", "100");    // no newline
    tree.write("BAT1/charge_control_start_threshold", "0\n");
    const std::vector<BatteryChargeLimit> read = readChargeThresholds(tree.path());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_FALSE(read[0].settable);
    EXPECT_TRUE(read[1].settable);
    // A start of 0 with an end of 100 restricts nothing, so the limit counts as off although both
    // thresholds were read and can be set.
    EXPECT_TRUE(read[1].inEffect.off());
    // With nothing to identify the pack, the supply's name serves as its ID, in the reader and in
    // the driver alike.
    EXPECT_EQ(read[1].uniqueId, "BAT1");
    EXPECT_EQ(read[1].uniqueId, driverUniqueId(tree.path(), "BAT1"));
    EXPECT_TRUE(readChargeThresholds(tree.path() + "/missing").empty());
}

TEST(TlpConfiguration, ThresholdKeysSetInTheLastWord) {
    // Each string is the text of one file, in reading order. The last assignment of a key decides,
    // and an empty value counts as not set: 80 followed by an empty value gives false, an empty
    // value followed by 60 gives true.
    const struct {
        const char* situation;
        std::vector<std::string> files;
        bool sets;
    } cases[] = {
        {"TLP's shipped file: every threshold commented out",
         {"# Battery charge thresholds (ThinkPad only).\n#START_CHARGE_THRESH_BAT0=75\n"
          "#STOP_CHARGE_THRESH_BAT0=80\nTLP_ENABLE=1\n"},
         false},
        {"a stop threshold", {"STOP_CHARGE_THRESH_BAT0=80\n"}, true},
        {"a start threshold in quotes", {"START_CHARGE_THRESH_BAT1=\"75\"\n"}, true},
        {"single quotes, blanks around", {"  STOP_CHARGE_THRESH_BAT0 = '80'  \r\n"}, true},
        {"an empty value", {"STOP_CHARGE_THRESH_BAT0=\"\"\nSTART_CHARGE_THRESH_BAT0=\n"}, false},
        {"other keys only", {"TLP_DEFAULT_MODE=AC\nRESTORE_THRESHOLDS_ON_BAT=1\n"}, false},
        {"a later file clears it",
         {"STOP_CHARGE_THRESH_BAT0=80\n", "STOP_CHARGE_THRESH_BAT0=\n"},
         false},
        {"a later file sets it",
         {"STOP_CHARGE_THRESH_BAT0=\n", "STOP_CHARGE_THRESH_BAT0=60\n"},
         true},
        {"a trailing comment", {"STOP_CHARGE_THRESH_BAT0=80 # for the desk\n"}, true},
        {"no files", {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tlpTextsSetChargeThresholds(c.files), c.sets) << c.situation;
    }
}

TEST(TlpConfiguration, DropInsInNameOrderThenTheMainFile) {
    ScratchTree tree;
    tree.write("tlp.conf", "#STOP_CHARGE_THRESH_BAT0=80\n");
    tree.write("tlp.d/10-thresholds.conf", "STOP_CHARGE_THRESH_BAT0=80\n");
    tree.write("tlp.d/20-none.conf", "STOP_CHARGE_THRESH_BAT0=\"\"\n");
    // This name sorts after 20-none.conf, so if it were read, its 80 would set the key again and
    // the first expectation would fail.
    tree.write("tlp.d/30-ignored.txt", "STOP_CHARGE_THRESH_BAT0=80\n");
    const std::string main = tree.path() + "/tlp.conf";
    const std::string dropIns = tree.path() + "/tlp.d";
    EXPECT_FALSE(tlpSetsChargeThresholds(main, dropIns)) << "20- clears what 10- set";
    // Sets the key of another battery, which 20-none.conf does not clear. One key left with a
    // value is enough for true, even from the drop-in that sorts first.
    tree.write("tlp.d/05-first.conf", "STOP_CHARGE_THRESH_BAT1=90\n");
    EXPECT_TRUE(tlpSetsChargeThresholds(main, dropIns));
    // Now BAT0 is cleared by 20-none.conf and BAT1 by the main file. Were the main file read
    // first, the 90 from 05-first.conf would stand and the answer would be true.
    tree.write("tlp.conf", "STOP_CHARGE_THRESH_BAT1=\n");
    EXPECT_FALSE(tlpSetsChargeThresholds(main, dropIns)) << "the main file is read last";
    // A missing main file and a missing folder count as no settings, not as an error.
    EXPECT_FALSE(tlpSetsChargeThresholds(tree.path() + "/none", tree.path() + "/none.d"));
}

}  // namespace
