// Supply trees that no kernel makes but a hostile user or a flaky machine can: FIFOs and
// other non-regular files where attributes belong. The reader must neither hang nor
// take them for values.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "battery/BatterySlotSet.h"
#include "platform/Ports.h"
#include "platform/linux/AttributeFile.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "support/FixtureTree.h"
#include "support/RunWithin.h"

namespace {

using namespace std::chrono_literals;

constexpr auto limit = 5s;

// A failed assertion in here ends only this helper, not the test that called it: the test goes on
// with the tree as it is.
void makeFifo(const ScratchTree& tree, const std::string& relativePath) {
    tree.remove(relativePath);
    // Writing an empty file first creates the parent folders, as for BAT2 which does not exist
    // yet; mkfifo makes none and fails on a name already taken, hence the second remove.
    tree.write(relativePath, "");
    tree.remove(relativePath);
    ASSERT_EQ(::mkfifo((tree.path() + "/" + relativePath).c_str(), 0600), 0) << relativePath;
}

// What a query of the tree at root found, as one line of text.
std::string summary(const BatterySlotSet& set) {
    std::string text = "devices " + std::to_string(set.deviceCount) + ", batteries " +
                       std::to_string(set.batteryCount) + ", AC " +
                       std::to_string(set.powerStatusCopy.ACLineStatus) + ", percent " +
                       std::to_string(set.powerStatusCopy.BatteryLifePercent);
    for (int slot = 0; slot < set.batteryCount; ++slot) {
        text += "; slot " + std::to_string(slot) + ": rate " +
                std::to_string(set.status[slot].Rate) + ", alert " +
                std::to_string(set.info[slot].DefaultAlert1);
    }
    return text;
}

// Queries the tree at root through the real ports, once, or twice with between run in
// between (a run during which the tree changes).
std::string queryTree(const std::string& root, const std::function<void()>& between = {}) {
    // Both ports share one PowerSupplyClass, so the slots and the power status describe the same
    // tree.
    PowerSupplyClass supplies(root);
    LinuxBatteryDriver driver(supplies);
    LinuxSystemPower power(supplies);
    ports = Ports{};
    ports.batteryDriver = &driver;
    ports.systemPower = &power;
    // The constructor already queries the tree; only a change made by between needs the second
    // query.
    BatterySlotSet set(noWindow);
    if (between) {
        between();
        set.query();
    }
    std::string text = summary(set);
    // ports outlives this call but points at the local driver and power, so it is cleared before
    // they go.
    ports = Ports{};
    return text;
}

TEST(HostileSupplyTree, FifoWhereAnAttributeBelongsIsAbsentAndNeverBlocks) {
    ScratchTree regular;
    regular.copyFrom(ownFixture("two-batteries-discharging"));
    const std::string normal = queryTree(regular.path());
    // The 58 percent is the sum over both packs: (25000 + 16500) of (50000 + 22000) mWh is 57.6
    // percent, rounded.
    ASSERT_EQ(normal,
              "devices 2, batteries 2, AC 0, percent 58; slot 0: rate -10000, alert 2500; slot 1: "
              "rate -5500, alert 1100");

    struct Case {
        const char* situation;
        const char* fifo;
        std::string expected;
    };
    // With a FIFO as uevent, the values come from the single attribute files instead. The alarm
    // has no second source in the tree, so only slot 0's alert falls to 0 and its other values
    // stay.
    const Case cases[] = {
        {"fifo_as_uevent", "BAT0/uevent", normal},  // the files alone say the same
        {"fifo_as_attribute_the_uevent_lacks", "BAT0/alarm",
         "devices 2, batteries 2, AC 0, percent 58; slot 0: rate -10000, alert 0; slot 1: "
         "rate -5500, alert 1100"},
        {"fifo_as_line_power_uevent", "AC/uevent", normal},
        {"fifo_as_a_supply", "BAT3", normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree tree;
        tree.copyFrom(ownFixture("two-batteries-discharging"));
        makeFifo(tree, c.fifo);
        // A supply entry that links to the FIFO, as sysfs links every supply to its folder.
        ASSERT_EQ(::symlink((tree.path() + "/" + c.fifo).c_str(), (tree.path() + "/BAT4").c_str()),
                  0);
        // runWithin gives an empty optional when the time runs out, which equals no string, so a
        // hang fails here as a wrong value does.
        EXPECT_EQ(runWithin(limit, [&] { return queryTree(tree.path()); }), c.expected);
    }
}

// Without a uevent or a readable type the folder still counts as a battery. 25 of 50 Wh give 50
// percent, and the missing alarm gives an alert of 0.
TEST(HostileSupplyTree, FifoAsTypeOfAnOldKernelsBattery) {
    ScratchTree tree;
    tree.write("BAT0/status", "Discharging\n");
    tree.write("BAT0/energy_full", "50000000\n");
    tree.write("BAT0/energy_now", "25000000\n");
    tree.write("BAT0/power_now", "10000000\n");
    makeFifo(tree, "BAT0/type");
    EXPECT_EQ(runWithin(limit, [&] { return queryTree(tree.path()); }),
              "devices 1, batteries 1, AC 0, percent 50; slot 0: rate -10000, alert 0");
}

// The slot set is first filled from two packs, then the third appears and the same set is queried
// again. Of BAT2's attributes only status is a regular file, and that is enough for it to count as
// a battery.
TEST(HostileSupplyTree, SupplyWithFifosAppearingDuringARun) {
    ScratchTree tree;
    tree.copyFrom(ownFixture("two-batteries-discharging"));
    const auto addSupply = [&] {
        tree.write("BAT2/status", "Discharging\n");
        makeFifo(tree, "BAT2/uevent");
        makeFifo(tree, "BAT2/type");
        makeFifo(tree, "BAT2/energy_now");
    };
    const std::optional<std::string> found =
        runWithin(limit, [&] { return queryTree(tree.path(), addSupply); });
    ASSERT_TRUE(found) << "the query blocked";
    // Only the counts are compared, since BAT2's charge cannot be read and the rest of the line
    // depends on it.
    EXPECT_TRUE(found->starts_with("devices 3, batteries 3")) << *found;
}

TEST(HostileSupplyTree, OnlyRegularFilesAreRead) {
    ScratchTree tree;
    tree.write("x", "");
    makeFifo(tree, "fifo");
    const std::optional<std::string> found = runWithin(limit, [&] {
        std::string out;
        // Starts non-empty, so that a refused read which leaves the old text behind shows up as
        // "left-over".
        std::string text = "unchanged";
        out += readBoundedFile((tree.path() + "/fifo").c_str(), maxAttributeBytes, text) ? "fifo "
                                                                                         : "";
        // The size limit alone would not do here: /dev/null reads as an empty file, and an empty
        // regular file is accepted.
        out += readBoundedFile("/dev/null", maxAttributeBytes, text) ? "null " : "";
        out += readBoundedFile("/dev/zero", maxAttributeBytes, text) ? "zero " : "";
        out += text.empty() ? "" : "left-over";
        return out;
    });
    EXPECT_EQ(found, "") << "a FIFO and devices are not attribute files";
}

}  // namespace
