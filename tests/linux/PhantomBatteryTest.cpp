// Entries of the power_supply folder that look like an old kernel's battery (no `type`, no
// `online`) but hold no battery at all must not take a slot.

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "battery/BatterySlotSet.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "support/FixtureTree.h"

namespace {

// The target is stored as given and, when relative, is resolved from the folder that holds the
// link: "." leads back to the class folder, and "type" inside LOOP leads to itself.
void link(const ScratchTree& tree, const std::string& target, const std::string& name) {
    ASSERT_EQ(::symlink(target.c_str(), (tree.path() + "/" + name).c_str()), 0) << name;
}

TEST(PhantomBattery, EntriesWithoutBatteryAttributesTakeNoSlot) {
    struct Case {
        const char* situation;
        std::function<void(const ScratchTree&)> add;
    };
    const Case cases[] = {
        {"link_to_the_class_folder", [](const ScratchTree& t) { link(t, t.path(), "ABS"); }},
        {"dot_link", [](const ScratchTree& t) { link(t, ".", "DOT"); }},
        {"type_is_a_symlink_loop",
         [](const ScratchTree& t) {
             // Written first because it creates the LOOP folder, without which the link could not
             // be made.
             t.write("LOOP/uevent", "POWER_SUPPLY_NAME=LOOP\n");
             link(t, "type", "LOOP/type");
         }},
        {"hidden_name",
         [](const ScratchTree& t) {
             // A complete battery at 10 %, hidden only by its dot. If it were counted, the
             // percentage would move away from 58.
             t.write(".BAT9/type", "Battery\n");
             t.write(".BAT9/status", "Discharging\n");
             t.write(".BAT9/energy_full", "10000000\n");
             t.write(".BAT9/energy_now", "1000000\n");
         }},
        {"type_vanished_during_unplug",
         [](const ScratchTree& t) { t.write("BAT7/uevent", "POWER_SUPPLY_NAME=BAT7\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree tree;
        tree.copyFrom(ownFixture("two-batteries-discharging"));
        c.add(tree);
        PowerSupplyClass supplies(tree.path());
        LinuxBatteryDriver driver(supplies);
        LinuxSystemPower power(supplies);
        // The slot set is given no driver and finds it through the global ports, so these must be
        // filled before it is constructed.
        ports = Ports{};
        ports.batteryDriver = &driver;
        ports.systemPower = &power;
        BatterySlotSet set(noWindow);
        // The fixture's own two batteries; a phantom that took a slot would make it three.
        EXPECT_EQ(set.deviceCount, 2);
        EXPECT_EQ(set.batteryCount, 2);
        EXPECT_EQ(set.powerStatusCopy.BatteryLifePercent, 58);
        EXPECT_EQ(set.powerStatusCopy.BatteryLifeTime, 9639u);
        // The ports point at locals that end with this pass of the loop.
        ports = Ports{};
    }
}

}  // namespace
