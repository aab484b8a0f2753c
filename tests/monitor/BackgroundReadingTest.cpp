/*
 * Checks that a battery reading taken outside a run and one taken by a run's tick stay apart, and
 * what the charge hook receives from each. The fixture installs a recording hook and puts one
 * battery in the fake driver. A test then sets the fake power status and battery values, triggers
 * a reading by direct call, tick or timer, and compares the recorded arguments with powerStatus
 * and monitorState. Records pile up until cleared, so a count covers everything since the last
 * clear.
 */
#include "monitor/BackgroundReading.h"

#include <cstring>
#include <string>
#include <vector>

#include "monitor/RunControl.h"
#include "monitor/SampleTick.h"
#include "support/EngineTest.h"
#include "support/ReportingBattery.h"

namespace {

// What the charge hook saw: the values, and whose records they were.
struct ChargeSeen {
    SystemPowerStatus power;
    // Kept only to compare addresses with the run's set and never dereferenced later, which is why
    // the values below are copied out during the call.
    const BatterySlotSet* slots;
    std::int32_t batteryCount;
    std::uint32_t capacity0;
    std::int32_t rate0;
};
std::vector<ChargeSeen> chargeSeen;

void recordCharge(const SystemPowerStatus& power, const BatterySlotSet& slots) {
    chargeSeen.push_back(ChargeSeen{power, &slots, slots.batteryCount, slots.status[0].Capacity,
                                    slots.status[0].Rate});
    // Sharing displayCalls with the other display hooks lets a test check where this call falls
    // among them.
    displayCalls.push_back("chargeReadingTaken");
}

class BackgroundReadingTest : public EngineTest {
  protected:
    void SetUp() override {
        displayUnderTest.chargeReadingTaken = recordCharge;
        EngineTest::SetUp();
        // The vector is global to this test program, so without this clear a test would also count
        // the records of the one before it.
        chargeSeen.clear();
        driver.interfaces = {reportingBattery()};
    }
};

// Compares every byte, so a change in any field, the reserved one included, makes the two differ.
bool samePower(const SystemPowerStatus& a, const SystemPowerStatus& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(BackgroundReadingTest, AReadingOutsideARunKeepsToRecordsOfItsOwn) {
    power.status = {0, 1, 255, 0, 0xFFFFFFFF, 0xFFFFFFFF};  // unknown percent, not clamped
    const SystemPowerStatus before = powerStatus;
    int snapshotsAliveWhileReading = 0;
    // The count is taken in the middle of the power read, because after the call the snapshot is
    // already gone and only 0 could be seen.
    power.whileReading = [&] { snapshotsAliveWhileReading = driver.snapshotsAlive; };
    takeBackgroundReading();
    ASSERT_EQ(chargeSeen.size(), 1u);
    EXPECT_TRUE(samePower(chargeSeen[0].power, power.status)) << "the system's own values";
    EXPECT_EQ(chargeSeen[0].batteryCount, 1);
    EXPECT_EQ(chargeSeen[0].capacity0, 25000u);
    EXPECT_TRUE(samePower(powerStatus, before)) << "the global power status is the run's";
    EXPECT_FALSE(monitorState.runSlotSet);
    EXPECT_EQ(monitorState.sampleCount, 0);
    EXPECT_EQ(monitorState.history.historyNext, 0);
    EXPECT_EQ(driver.snapshotsAlive, 0) << "the snapshot is released";
    EXPECT_GT(snapshotsAliveWhileReading, 0) << "one snapshot for the status and the batteries";
}

TEST_F(BackgroundReadingTest, AReadingDuringARunLeavesTheRunsSetAlone) {
    power.status = {0, 1, 62, 0, 3600, 0xFFFFFFFF};
    beginRun(70, 0);
    sampleTick(window);
    BatterySlotSet* runSet = monitorState.runSlotSet.get();
    const SystemPowerStatus afterTick = powerStatus;
    // Drops the tick's own record, so the single record expected below can only come from the
    // background reading.
    chargeSeen.clear();

    // The driver now reports 20000 while the run's set still holds 25000 from the tick, so the two
    // capacities tell which query each set came from.
    driver.interfaces[0].status = BatteryStatus{BATTERY_DISCHARGING, 20000, 11000, -9000};
    power.status = {0, 1, 50, 0, 100, 0xFFFFFFFF};
    takeBackgroundReading();
    ASSERT_EQ(chargeSeen.size(), 1u);
    EXPECT_NE(chargeSeen[0].slots, runSet);
    EXPECT_EQ(chargeSeen[0].capacity0, 20000u) << "a reading of its own";
    EXPECT_EQ(monitorState.runSlotSet.get(), runSet);
    EXPECT_EQ(runSet->status[0].Capacity, 25000u) << "the run's set holds the tick's query";
    EXPECT_TRUE(samePower(powerStatus, afterTick));
    EXPECT_EQ(monitorState.sampleCount, 1);
}

TEST_F(BackgroundReadingTest, AFailedPowerReadShowsNothing) {
    power.fails = true;
    takeBackgroundReading();
    EXPECT_TRUE(chargeSeen.empty());
    EXPECT_TRUE(boxes.shown.empty()) << "no box outside a run";
    EXPECT_EQ(driver.snapshotsAlive, 0);
}

TEST_F(BackgroundReadingTest, TheHookSeesEveryTickAfterItsOwnSteps) {
    power.status = {0, 1, 255, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    beginRun(100, 0);
    clock.nowMs = 0;
    sampleTick(window);
    // From 100 to 90 percent in 600 seconds is 10 percent per 600 seconds, so the remaining 90
    // percent gives 90 * 60 = 5400 seconds. The system itself reports no life time here, so that
    // value can only be the tick's estimate.
    power.status = {0, 1, 90, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    clock.nowMs = 600000;
    sampleTick(window);
    ASSERT_EQ(chargeSeen.size(), 2u);
    EXPECT_EQ(chargeSeen[0].power.BatteryLifePercent, 100) << "clamped by the tick";
    EXPECT_EQ(chargeSeen[1].power.BatteryLifeTime, 5400u) << "with the tick's estimate";
    EXPECT_EQ(chargeSeen[1].slots, monitorState.runSlotSet.get()) << "the run's own set";
    const std::vector<std::string> order(displayCalls.end() - 3, displayCalls.end());
    EXPECT_EQ(order, (std::vector<std::string>{"refreshStatusPanel 4097", "paintChart 4097",
                                               "chargeReadingTaken"}));

    power.fails = true;
    sampleTick(window);
    EXPECT_EQ(chargeSeen.size(), 2u) << "a tick without a reading shows none";
}

TEST_F(BackgroundReadingTest, TheMinuteTimerReadsOnlyWithoutARun) {
    startBackgroundReadings(window);
    EXPECT_EQ((windows.timers[{window, TIMER_READING}]), 60000u);
    dispatchTimer(window, TIMER_READING);
    EXPECT_EQ(chargeSeen.size(), 1u);

    // The same timer message now adds no record and no sample: with a run active the handler
    // leaves reading to the sample timer.
    beginRun(100, 0);
    dispatchTimer(window, TIMER_READING);
    EXPECT_EQ(chargeSeen.size(), 1u) << "the run reads for itself";
    EXPECT_EQ(monitorState.sampleCount, 0);
}

TEST_F(BackgroundReadingTest, UnfilledHooksDoNothing) {
    displayHooks = silentDisplayHooks();
    takeBackgroundReading();
    // A table with nothing filled in still points at ignoreChargeReading, so the hook can be
    // called without a null test.
    DisplayHooks partly{};
    EXPECT_EQ(partly.chargeReadingTaken, &ignoreChargeReading);
}

}  // namespace
