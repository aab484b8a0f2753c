// How the battery readers touch sysfs: one pass over the class per tick, each supply's
// uevent read once, no file opened that is not there, one read call per file.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "monitor/SampleTick.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "support/EngineTest.h"
#include "support/FixtureTree.h"
#include "syscalls/FileCallRecorder.h"

namespace {

// The engine on fakes, its batteries on the real Linux ports over a tree.
class SysfsReads : public EngineTest {
  protected:
    void useTree(const std::string& root) {
        supplies = std::make_unique<PowerSupplyClass>(root);
        linuxDriver = std::make_unique<LinuxBatteryDriver>(*supplies);
        linuxPower = std::make_unique<LinuxSystemPower>(*supplies);
        ports.batteryDriver = linuxDriver.get();
        ports.systemPower = linuxPower.get();
    }
    void TearDown() override {
        EngineTest::TearDown();
        linuxDriver.reset();
        linuxPower.reset();
        supplies.reset();
    }

    // Every file opened, with how often, and each read call's count per file.
    static void expectEachFileOpenedOnceAndReadOnce(const FileCallRecorder& calls) {
        std::map<std::string, int> opens;
        for (const FileCallRecorder::Call& call : calls.calls) {
            if (call.op == "open") {
                ++opens[call.path];
            }
        }
        for (const auto& [path, n] : opens) {
            EXPECT_EQ(n, 1) << path << " opened " << n << " times";
            if (calls.count("getdents64", path) == 0) {
                EXPECT_EQ(calls.count("read", path), 1) << path << ": one read call";
            }
        }
        EXPECT_EQ(calls.failedOpens(), std::vector<std::string>{})
            << "opened files that are not there";
    }

    std::unique_ptr<PowerSupplyClass> supplies;
    std::unique_ptr<LinuxBatteryDriver> linuxDriver;
    std::unique_ptr<LinuxSystemPower> linuxPower;
};

TEST_F(SysfsReads, TickPassesOverTheClassOnce) {
    useTree(ownFixture("two-batteries-discharging"));
    beginRun(100, 0);
    FileCallRecorder calls(ownFixture("two-batteries-discharging"));
    sampleTick(window);
    EXPECT_EQ(calls.count("getdents64", "."), 2) << "the class folder listed once (data, end)";
    EXPECT_EQ(calls.count("open", "."), 1);
    for (const char* supply : {"AC", "BAT0", "BAT1", "hidpp_battery_1"}) {
        EXPECT_EQ(calls.count("open", std::string(supply) + "/uevent"), 1) << supply;
    }
    EXPECT_EQ(calls.count("open", "BAT0/alarm"), 1) << "ACPI's alarm is in no uevent";
    EXPECT_EQ(calls.count("open"), 7) << "the folder, four uevents, two alarms";
    expectEachFileOpenedOnceAndReadOnce(calls);
}

TEST_F(SysfsReads, PeripheralCostsOneFileRead) {
    useTree(ownFixture("two-batteries-discharging"));
    FileCallRecorder calls(ownFixture("two-batteries-discharging") + "/hidpp_battery_1");
    BatterySlotSet set(window);
    std::vector<std::string> opened;
    for (const FileCallRecorder::Call& call : calls.calls) {
        if (call.op == "open") {
            opened.push_back(call.path);
        }
    }
    EXPECT_EQ(opened, std::vector<std::string>{"uevent"});
    EXPECT_EQ(calls.count("read"), 1);
}

TEST_F(SysfsReads, OlderKernelsTreeOpensOnlyWhatItsListingShows) {
    for (const char* fixture :
         {"thinkpad-lnv45n1-energy-discharging-ac-offline", "ac-adapter-online-old-kernel",
          "thinkpad-45n1153-energy-discharging-perfile"}) {
        SCOPED_TRACE(fixture);
        const std::string root = sharedFixture(fixture);
        if (root.empty()) {
            GTEST_SKIP() << "../shared/fixtures is not beside this checkout";
        }
        useTree(root);
        FileCallRecorder calls(root);
        BatterySlotSet set(window);
        EXPECT_EQ(calls.count("open", "."), 1) << "the class folder listed once";
        expectEachFileOpenedOnceAndReadOnce(calls);
    }
}

TEST_F(SysfsReads, TreeWithoutUeventsReadsEachListedFileOnce) {
    useTree(ownFixture("value-without-newline"));
    FileCallRecorder calls(ownFixture("value-without-newline"));
    BatterySlotSet set(window);
    EXPECT_EQ(calls.count("open", "BAT0/energy_now"), 1);
    EXPECT_EQ(calls.count("open", "BAT0/capacity"), 0) << "not in the folder";
    EXPECT_EQ(set.batteryCount, 1);
}

}  // namespace
