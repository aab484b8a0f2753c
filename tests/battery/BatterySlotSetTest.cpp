/*
 * Runs BatterySlotSet against a scripted driver and power source that the fixture installs in the
 * global ports. A test fills driver.interfaces and then constructs a set, which queries at once if
 * it obtained a device set. Several tests then change the script and call query() again to see
 * what is kept, replaced or zeroed. Results are read from the set's parallel per-slot arrays and
 * valid flags, or from the fake's log of calls. The ports must be installed before a set is
 * constructed, and the set must be gone before the fixture is torn down.
 */
#include "battery/BatterySlotSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "battery/SlotQueryFailure.h"
#include "fakes/FakeBatteryDriver.h"
#include "fakes/FakeSystemPower.h"
#include "platform/Ports.h"

namespace {

using Level = BatteryInformationLevel;
using Interface = FakeBatteryDriver::Interface;

// A battery that answers every request.
Interface fullBattery(std::uint32_t capacity = 5000, std::uint32_t fullCapacity = 40000) {
    // With the default arguments the charge is 5000 of 40000, which is 12.5 percent.
    Interface battery;
    battery.setText(Level::BatteryManufactureName, u"LGC");
    battery.setText(Level::BatteryDeviceName, u"45N1153");
    battery.setText(Level::BatterySerialNumber, u"382");
    battery.setValue(Level::BatteryEstimatedTime, 3600);
    BatteryInformation info{};
    info.Capabilities = BATTERY_SYSTEM_BATTERY;
    info.FullChargedCapacity = fullCapacity;
    // Chemistry holds four bytes without a terminator, so the code is copied by length and not as
    // a string.
    std::memcpy(info.Chemistry, "LION", 4);
    battery.setInformation(info);
    battery.setDate({18, 3, 2004});
    battery.setValue(Level::BatteryTemperature, 2986);
    battery.setText(Level::BatteryUniqueID, u"LGC45N1153382");
    // The order is power state, capacity, voltage, rate; the negative rate belongs to a
    // discharging battery.
    battery.status = BatteryStatus{BATTERY_DISCHARGING, capacity, 11558, -15453};
    return battery;
}

// Owns the two fakes and connects them to the global ports for the length of one test. A set
// declared in a test body is destroyed before TearDown runs, so the open-device check there also
// covers the set's destruction.
class BatterySlotSetTest : public testing::Test {
  protected:
    void SetUp() override {
        ports = Ports{};
        ports.batteryDriver = &driver;
        ports.systemPower = &power;
    }
    void TearDown() override {
        EXPECT_EQ(driver.openDevices, 0) << "a device was left open";
        // The fakes die with the fixture, so the global ports must not keep pointers to them.
        ports = Ports{};
    }

    FakeBatteryDriver driver;
    FakeSystemPower power;
};

// Returns the slots in which all nine valid flags are set. The sum works because a flag is 0 or 1:
// 9 means filled and 0 means empty. It suits only batteries that answer everything or nothing,
// since a slot with, say, 7 flags is reported as a failure and left out of the list.
std::vector<int> filledSlots(const BatterySlotSet& set) {
    std::vector<int> slots;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        const int flags = set.manufacturerNameValid[slot] + set.deviceNameValid[slot] +
                          set.serialNumberValid[slot] + set.estimatedTimeValid[slot] +
                          set.infoValid[slot] + set.manufactureDateValid[slot] +
                          set.temperatureValid[slot] + set.uniqueIdValid[slot] +
                          set.statusValid[slot];
        if (flags == 9) {
            slots.push_back(slot);
        } else {
            EXPECT_EQ(flags, 0) << "slot " << slot << " is half filled";
        }
    }
    return slots;
}

// One arrangement of device interfaces, listed by member index, with the counts and slots a new
// set should show for it.
struct EnumerationCase {
    const char* situation;
    std::vector<Interface> interfaces;
    // Counts the devices that could be opened, with or without a battery; batteryCount needs a
    // battery tag as well. One empty bay therefore gives 1 and 0.
    int deviceCount;
    int batteryCount;
    // A slot has the same index as its interface. A failing first device leaves slot 0 empty and
    // the battery behind it stays in slot 1.
    std::vector<int> filled;
};

// The pointer to member picks the one step that fails. All other answers stay valid, so nothing
// else can explain the outcome.
Interface failing(bool Interface::*step) {
    Interface interface = fullBattery();
    interface.*step = true;
    return interface;
}

// Overrides only the reported path size, to reach values that are too small or too large while the
// size request itself succeeds.
Interface withPathSize(std::uint32_t size) {
    Interface interface = fullBattery();
    interface.pathSize = size;
    return interface;
}

TEST_F(BatterySlotSetTest, EnumerationSituations) {
    const EnumerationCase cases[] = {
        {"no_battery_device", {}, 0, 0, {}},
        {"empty_bay", {failing(&Interface::tagFails)}, 1, 0, {}},
        {"first_device_cannot_be_opened",
         {failing(&Interface::openFails), fullBattery()},
         1,
         1,
         {1}},
        {"enumeration_error_then_battery",
         {failing(&Interface::enumerateFails), fullBattery()},
         1,
         1,
         {1}},
        {"path_size_error", {failing(&Interface::pathSizeFails), fullBattery()}, 1, 1, {1}},
        {"path_error", {failing(&Interface::pathFails), fullBattery()}, 1, 1, {1}},
        {"path_too_small_for_its_terminator", {withPathSize(3), fullBattery()}, 1, 1, {1}},
        {"path_too_large_to_allocate", {withPathSize(0xFFFFFFFF), fullBattery()}, 1, 1, {1}},
        {"two_batteries_and_empty_bay",
         {fullBattery(), failing(&Interface::tagFails), fullBattery()},
         3,
         2,
         {0, 2}},
        {"six_batteries_fill_four_slots",
         {fullBattery(), fullBattery(), fullBattery(), fullBattery(), fullBattery(), fullBattery()},
         4,
         4,
         {0, 1, 2, 3}},
    };
    for (const EnumerationCase& c : cases) {
        SCOPED_TRACE(c.situation);
        driver.interfaces = c.interfaces;
        // Construction performs the query, so each case starts from a set that has seen nothing
        // else.
        BatterySlotSet set(noWindow);
        EXPECT_EQ(set.deviceCount, c.deviceCount);
        EXPECT_EQ(set.batteryCount, c.batteryCount);
        EXPECT_EQ(filledSlots(set), c.filled);
        // Checked while the set still exists, so the query itself must have closed what it opened,
        // including after a failed tag request.
        EXPECT_EQ(driver.openDevices, 0);
    }
}

TEST_F(BatterySlotSetTest, RequestsFollowTheFixedOrder) {
    driver.interfaces = {fullBattery()};
    BatterySlotSet set(noWindow);
    // ElementsAre compares the whole log, so an extra, missing or moved call fails the test. The
    // device is closed before index 1 is tried, and finding nothing there ends the search.
    EXPECT_THAT(
        driver.calls,
        testing::ElementsAre("create", "enumerate 0", "size 0", "path 0", "open 0", "tag 0 100",
                             "info 0 6", "info 0 4", "info 0 8", "info 0 3", "info 0 0", "info 0 5",
                             "info 0 2", "info 0 7", "status 0", "close 0", "enumerate 1"));
    EXPECT_EQ(power.reads, 1);
    EXPECT_EQ(set.manufacturerName[0][0], u'L');
    EXPECT_EQ(set.temperature[0], 2986u);
    EXPECT_EQ(set.manufactureDate[0].Year, 2004);
    EXPECT_EQ(set.status[0].Rate, -15453);
}

TEST_F(BatterySlotSetTest, FailedRequestsAreSkippedAndTheRestStillAsked) {
    Interface battery = fullBattery();
    // Erasing an answer makes that one request fail. The device name is asked after the
    // manufacturer name and the unique ID after the temperature, so their flags show that the
    // sequence went on.
    battery.answers.erase(Level::BatteryManufactureName);
    battery.answers.erase(Level::BatteryTemperature);
    battery.status.reset();
    driver.interfaces = {battery};
    BatterySlotSet set(noWindow);
    EXPECT_EQ(set.manufacturerNameValid[0], 0);
    EXPECT_EQ(set.temperatureValid[0], 0);
    EXPECT_EQ(set.statusValid[0], 0);
    EXPECT_EQ(set.deviceNameValid[0], 1);
    EXPECT_EQ(set.uniqueIdValid[0], 1);
    EXPECT_EQ(set.infoValid[0], 1);
}

// Calls queryMember directly because a full query absorbs these failures and moves to the next
// index, which would hide the texts. A path that cannot be allocated shares its text with a
// failing path request.
TEST_F(BatterySlotSetTest, FailureTextsOfEachStep) {
    const std::pair<Interface, const char*> cases[] = {
        {failing(&Interface::enumerateFails), "EnumDeviceInterfaces"},
        {failing(&Interface::pathSizeFails), "DeviceInterfaceDetail - Buffer space"},
        {failing(&Interface::pathFails), "DeviceInterfaceDetail - Device name"},
        {withPathSize(0xFFFFFFFF), "DeviceInterfaceDetail - Device name"},
        {failing(&Interface::openFails), "Create file"},
        {failing(&Interface::tagFails), "IO - Query Tag error or Slot without battery"},
    };
    BatterySlotSet set(noWindow);  // no devices yet: each member index is run by hand
    for (const auto& [interface, text] : cases) {
        // The set already exists and reads the driver's current list, so each case can replace the
        // list under it.
        driver.interfaces = {interface};
        try {
            set.queryMember(0);
            ADD_FAILURE() << "no failure for " << text;
        } catch (const SlotQueryFailure& failure) {
            EXPECT_STREQ(failure.what(), text);
        }
    }
}

// A failing enumeration does not end the search, so the number of indexes has to bound it: 0 to 3
// are tried, as many as there are slots.
TEST_F(BatterySlotSetTest, EnumerationErrorPastTheLastDeviceEndsNothingButThatIndex) {
    driver.enumerateFailsPastLast = true;  // every index past the last fails the same way
    driver.interfaces = {fullBattery()};
    BatterySlotSet set(noWindow);
    EXPECT_EQ(set.batteryCount, 1);
    EXPECT_THAT(driver.calls, testing::Contains("enumerate 3"));
    EXPECT_THAT(driver.calls, testing::Not(testing::Contains("enumerate 4")));
}

// Each case first establishes 50 percent and then queries a changed battery. A value left over
// from the first query would show as 50 and not as the expected number.
TEST_F(BatterySlotSetTest, PercentComesFromEachQueryAlone) {
    struct Case {
        const char* situation;
        std::uint32_t capacity;
        std::uint32_t fullCapacity;
        bool infoFails;
        bool statusFails;
        bool tagFails;
        // Expected after the second query. In the last row 0x80000000 over 0x40000000 is 2, hence
        // 200 percent; read as signed, the capacity would be negative.
        float percent;
    };
    const Case cases[] = {
        {"capacity_5000_of_40000", 5000, 40000, false, false, false, 12.5f},
        {"full_capacity_zero", 5000, 0, false, false, false, 0.0f},
        {"capacity_unknown", BATTERY_UNKNOWN_CAPACITY, 40000, false, false, false, 0.0f},
        {"information_fails", 5000, 40000, true, false, false, 0.0f},
        {"status_fails", 5000, 40000, false, true, false, 0.0f},
        {"pack_taken_out", 5000, 40000, false, false, true, 0.0f},
        {"over_full_capacity_as_unsigned", 0x80000000, 0x40000000, false, false, false, 200.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        driver.interfaces = {fullBattery(20000, 40000)};
        BatterySlotSet set(noWindow);
        // The case proves nothing unless a nonzero percentage is there to be replaced, so the test
        // stops here without one.
        ASSERT_FLOAT_EQ(set.percent[0], 50.0f);
        Interface next = fullBattery(c.capacity, c.fullCapacity);
        if (c.infoFails) {
            next.answers.erase(Level::BatteryInformation);
        }
        if (c.statusFails) {
            next.status.reset();
        }
        next.tagFails = c.tagFails;
        // Replaces the first battery at the same index, so the second query writes into the same
        // slot.
        driver.interfaces = {next};
        set.query();
        EXPECT_FLOAT_EQ(set.percent[0], c.percent) << "nothing of the last query stays";
    }
}

TEST_F(BatterySlotSetTest, NewSetWithoutComputablePercentStartsAtZero) {
    // Neither slot has a usable ratio: the first would divide by zero and the second has no known
    // capacity. Both must read exactly zero on a set that has never held another value.
    driver.interfaces = {fullBattery(5000, 0), fullBattery(BATTERY_UNKNOWN_CAPACITY, 40000)};
    BatterySlotSet set(noWindow);
    EXPECT_EQ(set.percent[0], 0.0f);
    EXPECT_EQ(set.percent[1], 0.0f);
    EXPECT_EQ(set.startCapacity[0], 0u);
}

TEST_F(BatterySlotSetTest, ClassThatFailsInTheNextQueryIsZeroed) {
    driver.interfaces = {fullBattery()};
    BatterySlotSet set(noWindow);
    ASSERT_EQ(set.serialNumberValid[0], 1);
    // The script is edited in place between two queries of one set, so the slot still holds the
    // first query's data when the second begins.
    driver.interfaces[0].answers.erase(Level::BatterySerialNumber);
    driver.interfaces[0].answers.erase(Level::BatteryInformation);
    set.query();
    EXPECT_EQ(set.serialNumberValid[0], 0);
    // The data is cleared along with its flag, so code that reads the text without testing the
    // flag finds an empty string and not the old serial number.
    EXPECT_EQ(set.serialNumber[0][0], u'\0');
    EXPECT_EQ(set.infoValid[0], 0);
    EXPECT_EQ(set.info[0].FullChargedCapacity, 0u);
    EXPECT_EQ(set.deviceNameValid[0], 1);
}

TEST_F(BatterySlotSetTest, BatteryRemovedBetweenQueriesEmptiesItsSlot) {
    driver.interfaces = {fullBattery(), fullBattery()};
    BatterySlotSet set(noWindow);
    // Set by hand to a value no query would produce, so any write to it by the next query is
    // visible.
    set.startCapacity[1] = 1234;
    driver.interfaces[1].tagFails = true;
    set.query();
    // The device still opens and only its tag request fails, so it stays in deviceCount and leaves
    // batteryCount.
    EXPECT_EQ(set.deviceCount, 2);
    EXPECT_EQ(set.batteryCount, 1);
    EXPECT_EQ(filledSlots(set), std::vector<int>{0});
    EXPECT_EQ(set.startCapacity[1], 1234u) << "queries never touch startCapacity";
    EXPECT_EQ(set.percent[1], 0.0f) << "no percent of a pack that is gone";
}

// When the device set cannot be created, construction stops before the first query. A later
// query() still reads the power status, but does not try to create the device set again, as the
// single "create" in the log shows.
TEST_F(BatterySlotSetTest, WithoutDeviceSetOnlyThePowerStatusIsRead) {
    driver.createFails = true;
    driver.interfaces = {fullBattery()};
    BatterySlotSet set(noWindow);
    EXPECT_EQ(power.reads, 0) << "construction queries only with a device set";
    power.status.BatteryLifePercent = 42;
    set.query();
    EXPECT_EQ(power.reads, 1);
    EXPECT_EQ(set.powerStatusCopy.BatteryLifePercent, 42);
    EXPECT_EQ(set.deviceCount, 0);
    EXPECT_THAT(driver.calls, testing::ElementsAre("create"));
}

TEST_F(BatterySlotSetTest, FailedPowerStatusReadLeavesTheLastCopy) {
    driver.interfaces = {fullBattery()};
    BatterySlotSet set(noWindow);
    // Confirms that construction stored a copy, which the failing read below must then leave in
    // place.
    ASSERT_EQ(set.powerStatusCopy.BatteryLifePercent, 80);
    power.fails = true;
    set.query();
    EXPECT_EQ(set.powerStatusCopy.BatteryLifePercent, 80);
    EXPECT_EQ(set.batteryCount, 1) << "the devices are still queried";
}

// Both fakes call a hook on each access, and the hook records how many snapshots exist at that
// moment. The hooks are installed after construction so that only the explicit query is recorded.
TEST_F(BatterySlotSetTest, EachQueryReadsOneSnapshotOfTheMachine) {
    driver.interfaces = {fullBattery(), fullBattery()};
    BatterySlotSet set(noWindow);
    std::vector<int> alive;
    power.whileReading = [&] { alive.push_back(driver.snapshotsAlive); };
    driver.onCall = [&] { alive.push_back(driver.snapshotsAlive); };
    const int takenBefore = driver.snapshotsTaken;
    set.query();
    EXPECT_EQ(driver.snapshotsTaken - takenBefore, 1);
    EXPECT_FALSE(alive.empty());
    // Every recorded value must be 1: a 0 would be a request outside the snapshot, and a 2 would
    // be a second snapshot open at the same time.
    EXPECT_EQ(std::count(alive.begin(), alive.end(), 1), static_cast<long>(alive.size()))
        << "the power status and every device request within the one snapshot";
    EXPECT_EQ(driver.snapshotsAlive, 0);
    driver.onCall = nullptr;  // the set's destruction is recorded after alive goes
}

TEST_F(BatterySlotSetTest, DestructionReleasesTheDeviceSet) {
    driver.interfaces = {fullBattery()};
    { BatterySlotSet set(noWindow); }
    // The inner block has already ended the set's life, so its release is the last entry in the
    // log.
    EXPECT_EQ(driver.calls.back(), "destroy");
}

}  // namespace
