// How the battery readers touch sysfs: one pass over the class per tick, each supply's
// uevent read once, no file opened that is not there, one read call per file.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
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
        supplies = std::make_unique<PowerSupplyClass>(root, [this] { return nowMs; });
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

    // The opens of each file under folder during work, by path.
    static std::map<std::string, int> opensDuring(const std::string& folder,
                                                  const std::function<void()>& work) {
        FileCallRecorder calls(folder);
        work();
        std::map<std::string, int> opens;
        for (const FileCallRecorder::Call& call : calls.calls) {
            if (call.op == "open") {
                ++opens[call.path];
            }
        }
        return opens;
    }

    std::int64_t nowMs = 0;  // the class's steady clock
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
    EXPECT_EQ(calls.count("open", "BAT0/alarm"), 0) << "read by the run's start a moment ago";
    EXPECT_EQ(calls.count("open"), 5) << "the folder and four uevents";
    EXPECT_EQ(calls.count("fstat"), 0) << "an attribute's open and one bounded read suffice";
    expectEachFileOpenedOnceAndReadOnce(calls);
}

// ACPI's alarm (an embedded-controller query on real hardware, changed only when its trip
// point is written) is read at most once a minute by the run's ticks and the mini
// monitor, and anew by every query a person asks for (each look of the information
// window makes a set of its own), and always with the value the file holds then.
TEST_F(SysfsReads, AlarmReadOnceAMinuteAndAtEveryLookAsked) {
    ScratchTree tree;
    tree.copyFrom(ownFixture("two-batteries-discharging"));
    useTree(tree.path());
    const std::map<std::string, int> bothAlarms{{"BAT0/alarm", 1}, {"BAT1/alarm", 1}};
    const std::map<std::string, int> none;
    struct Step {
        const char* what;
        std::int64_t atMs;
        bool newSet;  // a set of its own (a look of the information window), else a tick
        std::map<std::string, int> alarmOpens;
        std::uint32_t bat0AlertMwh;
    };
    const Step steps[] = {
        {"the run's start", 0, true, bothAlarms, 2500},
        {"a tick", 100, false, none, 2500},
        {"a tick just within the minute", 59999, false, none, 2500},
        {"a tick a minute on", 60000, false, bothAlarms, 3000},
        {"the information window's look", 60100, true, bothAlarms, 3000},
        {"a tick after the look", 60200, false, none, 3000},
        {"a tick as the clock steps back", 10, false, bothAlarms, 3000},
    };
    beginRun(100, 0);  // not yet: the first step starts the run
    monitorState.runSlotSet.reset();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        nowMs = step.atMs;
        if (step.atMs == 100) {
            tree.write("BAT0/alarm", "3000000\n");  // the trip point written
        }
        std::unique_ptr<BatterySlotSet> look;
        std::map<std::string, int> opens = opensDuring(tree.path(), [&] {
            if (step.newSet && monitorState.runSlotSet) {
                look = std::make_unique<BatterySlotSet>(window);
            } else if (step.newSet) {
                monitorState.runSlotSet = std::make_unique<BatterySlotSet>(window);
            } else {
                sampleTick(window);
            }
        });
        std::erase_if(opens, [](const auto& open) { return !open.first.ends_with("/alarm"); });
        EXPECT_EQ(opens, step.alarmOpens);
        const BatterySlotSet& set = look ? *look : *monitorState.runSlotSet;
        EXPECT_EQ(set.info[0].DefaultAlert1, step.bat0AlertMwh);
    }
}

// An older kernel's supply has its folder listed and its `type` read once; every later
// snapshot reads its uevent alone, until the listing shows another supply of that name.
TEST_F(SysfsReads, OlderKernelsSupplyListedOnceWhileItStays) {
    ScratchTree tree;
    tree.write("BAT0/uevent",
               "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_STATUS=Discharging\n"
               "POWER_SUPPLY_ENERGY_FULL=50000000\nPOWER_SUPPLY_ENERGY_NOW=25000000\n"
               "POWER_SUPPLY_POWER_NOW=10000000\n");
    tree.write("BAT0/type", "Battery\n");
    tree.write("BAT0/energy_now", "25000000\n");
    useTree(tree.path());
    BatterySlotSet set(window);
    const std::map<std::string, int> uevent{{".", 1}, {"BAT0/uevent", 1}};
    EXPECT_EQ(opensDuring(tree.path(), [&] { set.query(); }), uevent) << "type and listing kept";
    EXPECT_EQ(set.batteryCount, 1);

    // The supply goes and another of the same name comes (a new folder, made while the old
    // one still stood, so it cannot reuse its inode): it is listed anew.
    tree.write("new/uevent", "POWER_SUPPLY_NAME=BAT0\nPOWER_SUPPLY_ONLINE=1\n");
    tree.write("new/type", "Mains\n");
    tree.write("new/energy_now", "25000000\n");
    std::filesystem::rename(tree.path() + "/BAT0", tree.path() + "/old");
    std::filesystem::rename(tree.path() + "/new", tree.path() + "/BAT0");
    tree.remove("old");
    const std::map<std::string, int> relisted{
        {".", 1}, {"BAT0", 1}, {"BAT0/energy_now", 1}, {"BAT0/type", 1}, {"BAT0/uevent", 1}};
    EXPECT_EQ(opensDuring(tree.path(), [&] { set.query(); }), relisted);
    EXPECT_EQ(set.batteryCount, 0) << "now line power";
    EXPECT_EQ(set.powerStatusCopy.ACLineStatus, 1);
}

// A file that the remembered listing shows and that is gone makes the supply listed anew
// in the same snapshot, so what it holds now is read.
TEST_F(SysfsReads, RememberedFileGoneListsTheSupplyAnew) {
    ScratchTree tree;
    tree.write("BAT0/type", "Battery\n");
    tree.write("BAT0/status", "Discharging\n");
    tree.write("BAT0/energy_full", "50000000\n");
    tree.write("BAT0/energy_now", "25000000\n");
    tree.write("BAT0/power_now", "10000000\n");
    useTree(tree.path());
    BatterySlotSet set(window);
    ASSERT_EQ(set.status[0].Rate, -10000);
    tree.remove("BAT0/power_now");
    tree.write("BAT0/current_now", "1000000\n");  // not a rate of an energy battery
    const std::map<std::string, int> opens = opensDuring(tree.path(), [&] { set.query(); });
    EXPECT_EQ(opens.count("BAT0"), 1u) << "listed anew";
    EXPECT_EQ(set.status[0].Rate, static_cast<std::int32_t>(BATTERY_UNKNOWN_RATE));
    EXPECT_EQ(set.status[0].Capacity, 25000u);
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
        FIXTURE_ROOT(root, fixture, true);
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
