/*
 * Checks how a power supply class folder is read into a ClassSnapshot. The tests write small
 * folders with type, scope, online and status files into a ScratchTree, call ClassSnapshot::read()
 * on its path and compare the supplies' order and roles and the single lineStatus. naturalLess is
 * tested alone first, since the expected supply lists rely on the same order.
 */
#include "platform/linux/ClassSnapshot.h"
#include "platform/linux/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/FixtureTree.h"

namespace {

TEST(PowerSupplyClass, NaturalNameOrder) {
    // Digits compare by value, so BAT02 falls between BAT1 and BAT9, and BAT9 comes before BAT10.
    std::vector<std::string> names = {"BAT10", "BAT9", "AC", "BAT1", "BAT0", "CMB1", "BAT02"};
    std::sort(names.begin(), names.end(), naturalLess);
    EXPECT_EQ(names,
              (std::vector<std::string>{"AC", "BAT0", "BAT1", "BAT02", "BAT9", "BAT10", "CMB1"}));
}

TEST(PowerSupplyClass, RolesByTypeAndScopeNeverByName) {
    ScratchTree tree;
    tree.write("BAT10/type", "Battery\n");
    tree.write("BAT9/type", "Battery\n");
    tree.write("CMB0/type", "Battery\n");
    tree.write("CMB0/scope", "Unknown\n");
    tree.write("hidpp_battery_0/type", "Battery\n");
    tree.write("hidpp_battery_0/scope", "Device\n");
    tree.write("hidpp_battery_0/online", "1\n");
    tree.write("wacom_ac/type", "Mains\n");
    tree.write("wacom_ac/scope", "Device\n");
    tree.write("wacom_ac/online", "1\n");
    tree.write("ups0/type", "UPS\n");
    tree.write("ADP1/online", "0\n");  // an old kernel's adapter without a type file
    tree.write("ucsi-source-psy-USBC000:001/type", "USB\n");
    tree.write("ucsi-source-psy-USBC000:001/online", "2\n");
    tree.write("bms/type", "BMS\n");
    // Read after the last write, because the snapshot is compared with the finished tree.
    const std::shared_ptr<const ClassSnapshot> snapshot = ClassSnapshot::read(tree.path());
    ASSERT_TRUE(snapshot->listed);
    std::vector<std::pair<std::string, SupplyRole>> roles;
    for (const ClassSnapshot::Supply& s : snapshot->supplies) {
        roles.emplace_back(s.name, s.role);
    }
    using R = SupplyRole;
    // The whole list is compared, so order counts too: capitals sort before small letters, and
    // ignored supplies stay listed.
    EXPECT_EQ(roles, (std::vector<std::pair<std::string, SupplyRole>>{
                         {"ADP1", R::LinePower},
                         {"BAT9", R::SystemBattery},
                         {"BAT10", R::SystemBattery},
                         {"CMB0", R::SystemBattery},
                         {"bms", R::Ignored},
                         {"hidpp_battery_0", R::Ignored},
                         {"ucsi-source-psy-USBC000:001", R::LinePower},
                         {"ups0", R::Ups},
                         {"wacom_ac", R::Ignored},
                     }));
    EXPECT_EQ(snapshot->lineStatus, 1) << "the USB-C port is online (2)";
}

TEST(PowerSupplyClass, LineStatusFromBatteriesWithoutLinePower) {
    struct Case {
        std::vector<const char*> statuses;
        std::uint8_t line;
    };
    // Without batteries the line counts as online. One discharging battery makes it 0 even beside
    // an unknown one, but a battery that is not charging outweighs it; unknown alone gives 255.
    const Case cases[] = {
        {{}, 1},
        {{"Discharging"}, 0},
        {{"Unknown", "Discharging"}, 0},
        {{"Discharging", "Not charging"}, 1},
        {{"Full"}, 1},
        {{"Unknown"}, 255},
    };
    for (const Case& c : cases) {
        // A new tree for each case, so no BAT folder of an earlier case is read again.
        ScratchTree tree;
        for (std::size_t i = 0; i < c.statuses.size(); ++i) {
            const std::string folder = "BAT" + std::to_string(i);
            tree.write(folder + "/type", "Battery\n");
            tree.write(folder + "/status", std::string(c.statuses[i]) + "\n");
        }
        const std::shared_ptr<const ClassSnapshot> snapshot = ClassSnapshot::read(tree.path());
        ASSERT_TRUE(snapshot->listed);
        EXPECT_EQ(snapshot->lineStatus, c.line) << c.statuses.size();
    }
}

TEST(PowerSupplyClass, UnreadableRootFails) {
    // A failed read still returns an object, with listed false, so callers can dereference it.
    EXPECT_FALSE(ClassSnapshot::read("/nonexistent/power_supply")->listed);
}

}  // namespace
