#include "history/SleepRecorder.h"

#include <cstdio>
#include <string>

#include "battery/BatterySlotSet.h"
#include "fakes/FakeSleepEvents.h"
#include "fakes/FakeStatusIcon.h"
#include "history/HistoryDatabase.h"
#include "monitor/BackgroundReading.h"
#include "monitor/SleepWatch.h"
#include "panel/PanelIcon.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "support/EngineTest.h"
#include "support/FixtureTree.h"
#include "support/ReportingBattery.h"
#include "support/StreamText.h"

namespace {

constexpr std::int64_t t0 = 1'767'261'600;  // 2026-01-01 10:00 UTC, a minute's start
constexpr std::int64_t hourMs = 3600 * 1000;

// The sleep recorder on the engine's fakes, recording into the real SQLite in a scratch
// folder; the clocks through the fake clock.
class SleepRecorderTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        errors = std::tmpfile();
        useStore("quenvor");
        driver.interfaces = {reportingBattery()};  // 25000 of 40000 mWh
        power.status = {0, 1, 62, 0, 7200, 0xFFFFFFFF};
        at(t0 * 1000, 100'000, 100'000);
    }
    void TearDown() override {
        EngineTest::TearDown();
        store.reset();
        if (errors) {
            std::fclose(errors);
            errors = nullptr;
        }
    }

    void useStore(const std::string& folder) {
        file = scratch.path() + "/" + folder + "/history.sqlite";
        store = std::make_unique<SqliteHistoryStore>(file, SqliteHistoryStore::Mode::Record,
                                                     &errorLines);
        ports.historyStore = store.get();
    }
    void at(std::int64_t realtimeMs, std::int64_t monotonicMs, std::int64_t boottimeMs) {
        clock.clocks = ClockReadings{realtimeMs, monotonicMs, boottimeMs};
        clock.utcNow = realtimeMs / 1000;
    }
    // The clocks after ms awake (all three on) or asleep (MONOTONIC stopped).
    void awake(std::int64_t ms) {
        at(clock.clocks.realtimeMs + ms, clock.clocks.monotonicMs + ms,
           clock.clocks.boottimeMs + ms);
    }
    void asleep(std::int64_t ms) {
        at(clock.clocks.realtimeMs + ms, clock.clocks.monotonicMs, clock.clocks.boottimeMs + ms);
    }
    void energy(std::uint32_t mwh) { driver.interfaces[0].status->Capacity = mwh; }

    std::int64_t sleepRows() {
        HistoryDatabase db(file);
        return db.isOpen() ? db.number("SELECT count(*) FROM sleep") : 0;
    }
    std::string sleepRow() {
        return HistoryDatabase(file).text(
            "SELECT (start_time - " + std::to_string(t0) +
            ") || ' ' || asleep_s || ' ' || flags || ' ' || ac_before || '>' || ac_after ||"
            " ' ' || before_mwh || ' ' || resume_mwh || ' ' || after_mwh || ' ' || full_mwh ||"
            " ' ' || printf('%.2f', drain_mw) || ' ' || printf('%.4f', drain_percent_h)"
            " FROM sleep");
    }

    ScratchTree scratch;
    std::FILE* errors = nullptr;
    StreamDiagnostics errorLines{errors};
    std::string file;
    std::unique_ptr<SqliteHistoryStore> store;
    FakeSleepEvents events;
};

TEST_F(SleepRecorderTest, APowerManagersSleepRunsFromTheReadingBeforeToTheReRead) {
    ports.sleepEvents = &events;
    watchSleeps();
    ASSERT_NE(events.changed, nullptr);

    events.send(SleepEvent::Sleeping);
    asleep(8 * hourMs);
    awake(1000);
    energy(25000 - 40);  // the first reading after the resume: not yet fresh
    events.send(SleepEvent::Resumed);
    EXPECT_EQ(sleepRows(), 0) << "kept until the re-read";
    awake(resumeSettleMs);
    energy(25000 - 1300);
    events.send(SleepEvent::Settled);

    ASSERT_EQ(sleepRows(), 1);
    // 1300 mWh in 8 h: 162.5 mW, 3.25 % of 40000 mWh, 0.40625 %/h.
    EXPECT_EQ(sleepRow(), "0 28800 0 0>0 25000 24960 23700 40000 162.50 0.4063");
    EXPECT_EQ(sleepTooltipLine(), "asleep 8 h 00 min, used 3 % (0.4 %/h)");
    // The panel's tooltip shows it last.
    FakeStatusIcon icon;
    ports.statusIcon = &icon;
    BatterySlotSet slots(window);
    showChargeInPanel(power.status, slots);
    ports.statusIcon = nullptr;
    ASSERT_FALSE(icon.tooltips.empty());
    EXPECT_TRUE(icon.tooltips.back().ends_with("\nasleep 8 h 00 min, used 3 % (0.4 %/h)"))
        << icon.tooltips.back();
    awake(hourMs - 7000);
    EXPECT_FALSE(sleepTooltipLine().empty()) << "within the hour after the resume";
    awake(2000);
    EXPECT_EQ(sleepTooltipLine(), "") << "an hour after the resume";

    // The next minute's reading finds no second sleep in the same gap.
    takeBackgroundReading();
    awake(60'000);
    takeBackgroundReading();
    EXPECT_EQ(sleepRows(), 1);
    EXPECT_TRUE(streamText(errors).empty()) << streamText(errors);
}

TEST_F(SleepRecorderTest, ASuspendThatFailedIsKeptMarkedAndNotShown) {
    ports.sleepEvents = &events;
    watchSleeps();
    events.send(SleepEvent::Sleeping);
    awake(3000);  // the machine never slept: MONOTONIC ran on with BOOTTIME
    events.send(SleepEvent::Resumed);
    awake(resumeSettleMs);
    energy(24990);
    events.send(SleepEvent::Settled);
    EXPECT_EQ(sleepRow(), "0 0 2 0>0 25000 25000 24990 40000 0.00 0.0000");
    EXPECT_EQ(sleepTooltipLine(), "");
}

TEST_F(SleepRecorderTest, WithoutThePowerManagerTheClocksFindTheSleep) {
    struct Case {
        const char* situation;
        std::int64_t asleepMs;
        std::int64_t wallExtraMs;  // the wall clock set during the gap
        std::int64_t awakeMs;      // awake between the minute's readings, sleep aside
        std::uint8_t acAfter;
        const char* row;      // empty: no sleep
        const char* tooltip;  // for a sleep on battery alone
    };
    const Case cases[] = {
        // 700 mWh in 6 h: 116.67 mW, 0.29 %/h of 40000 mWh; flags 4: found by the clocks.
        {"night_on_battery", 6 * hourMs, 0, 60'000, 0,
         "60 21600 4 0>0 25000 24400 24300 40000 116.67 0.2917",
         "asleep 6 h 00 min, used 2 % (0.3 %/h)"},
        {"charger_put_in_while_asleep", 6 * hourMs, 0, 60'000, 1,
         "60 21600 5 0>1 25000 24400 24300 40000 116.67 0.2917", ""},
        {"clock_set_during_the_gap", 6 * hourMs, 2 * hourMs, 60'000, 0,
         "60 21600 6 0>0 25000 24400 24300 40000 116.67 0.2917", ""},
        {"awake_for_minutes_around_it", 6 * hourMs, 0, 10 * 60'000, 0,
         "60 21600 6 0>0 25000 24400 24300 40000 116.67 0.2917", ""},
        {"a_pause_of_seconds_is_no_sleep", 20'000, 0, 60'000, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        reset();
        driver.interfaces = {reportingBattery()};
        power.status = {0, 1, 62, 0, 7200, 0xFFFFFFFF};
        at(t0 * 1000, 100'000, 100'000);
        useStore(c.situation);
        takeBackgroundReading();
        awake(60'000);
        takeBackgroundReading();  // the reading before the sleep
        asleep(c.asleepMs);
        awake(c.awakeMs);
        at(clock.clocks.realtimeMs + c.wallExtraMs, clock.clocks.monotonicMs,
           clock.clocks.boottimeMs);
        energy(24400);
        power.status.ACLineStatus = c.acAfter;
        takeBackgroundReading();  // the first after it
        EXPECT_EQ(sleepRows(), 0) << "kept until the re-read";
        awake(60'000);
        energy(24300);
        takeBackgroundReading();  // the re-read: the drain's end
        if (c.row[0] == '\0') {
            EXPECT_EQ(sleepRows(), 0);
        } else {
            EXPECT_EQ(sleepRow(), c.row);
        }
        EXPECT_EQ(sleepTooltipLine(), c.tooltip);
    }
}

TEST_F(SleepRecorderTest, APercentOnlyPackDrainsInPercent) {
    // A pack without energies: its capacity in relative units (of 100), as the driver says.
    driver.interfaces[0].setInformation(
        BatteryInformation{BATTERY_SYSTEM_BATTERY | BATTERY_CAPACITY_RELATIVE,
                           1,
                           {0, 0, 0},
                           {0, 0, 0, 0},
                           100,
                           100,
                           0,
                           0,
                           0,
                           0});
    energy(62);
    ports.sleepEvents = &events;
    watchSleeps();
    events.send(SleepEvent::Sleeping);
    asleep(4 * hourMs);
    energy(60);
    events.send(SleepEvent::Resumed);
    flushChargeHistory();  // the program ends before the re-read: the resume's reading ends it
    ASSERT_EQ(sleepRows(), 1);
    HistoryDatabase db(file);
    EXPECT_EQ(db.number("SELECT before_mwh FROM sleep"), -1);
    EXPECT_EQ(db.text("SELECT typeof(drain_mw) FROM sleep"), "null");
    EXPECT_EQ(db.number("SELECT before_tenths - after_tenths FROM sleep"), 20);
    EXPECT_EQ(db.text("SELECT printf('%.4f', drain_percent_h) FROM sleep"), "0.5000");
}

}  // namespace
