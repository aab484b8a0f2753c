// The peripheral batteries read from the power_supply class: scope Device only, each with
// its model name and its percent or level.

#include <gtest/gtest.h>

#include <vector>

#include "platform/linux/LinuxPeripheralBatteries.h"
#include "platform/linux/PowerSupplyClass.h"
#include "support/FixtureTree.h"

namespace {

TEST(PeripheralBatteries, DeviceScopeBatteriesWithAPercentOrALevel) {
    ScratchTree tree;
    tree.write("BAT0/type", "Battery\n");  // the system's battery: a slot, not listed here
    tree.write("BAT0/capacity", "50\n");
    tree.write("hidpp_battery_0/uevent",
               "POWER_SUPPLY_TYPE=Battery\nPOWER_SUPPLY_SCOPE=Device\nPOWER_SUPPLY_CAPACITY=40\n"
               "POWER_SUPPLY_MODEL_NAME=MX Master 3\n");
    tree.write("hid-keyboard/type", "Battery\n");  // an older kernel: files, no uevent
    tree.write("hid-keyboard/scope", "Device\n");
    tree.write("hid-keyboard/capacity_level", "Low\n");
    tree.write("hid-keyboard/model_name", "Keyboard K380\n");
    tree.write("pen/type", "Battery\n");  // no model name: the supply's name
    tree.write("pen/scope", "Device\n");
    tree.write("pen/capacity", "150\n");  // out of range: the level alone
    tree.write("pen/capacity_level", "Normal\n");
    tree.write("headset/type", "Battery\n");  // neither a percent nor a known level
    tree.write("headset/scope", "Device\n");
    tree.write("headset/capacity_level", "Unknown\n");
    tree.write("gone/type", "Battery\n");  // not in its bay
    tree.write("gone/scope", "Device\n");
    tree.write("gone/present", "0\n");
    tree.write("gone/capacity", "30\n");
    tree.write("wacom_ac/type", "Mains\n");  // a device's charger
    tree.write("wacom_ac/scope", "Device\n");
    tree.write("wacom_ac/capacity", "90\n");
    PowerSupplyClass supplies(tree.path());
    LinuxPeripheralBatteries port(supplies);
    EXPECT_EQ(port.read(),
              (std::vector<PeripheralBattery>{
                  {"Keyboard K380", -1, "Low"}, {"MX Master 3", 40, ""}, {"pen", -1, "Normal"}}));
}

TEST(PeripheralBatteries, NoneWhereTheClassCannotBeRead) {
    PowerSupplyClass supplies("/nonexistent/power_supply");
    LinuxPeripheralBatteries port(supplies);
    EXPECT_TRUE(port.read().empty());
}

}  // namespace
