/*
 * Drives the charge history recorder with sample ticks and background readings and checks the rows
 * that reach a real SQLite file. tickAt sets the fake UTC clock and samples; the recorder gathers
 * minutes in the global historyRecorder and hands finished ones to the store behind
 * ports.historyStore. The tests read the file over a HistoryDatabase connection of their own, so
 * they see what was committed. A minute is written once a reading of another minute arrives or
 * flushChargeHistory runs, so tests tick one minute past the rows they expect. The global state
 * outlives a test and has to be reset between them.
 */
#include "history/HistoryRecorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "fakes/FakeChargeLimits.h"
#include "history/HistoryDatabase.h"
#include "monitor/BackgroundReading.h"
#include "monitor/SampleTick.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "support/EngineTest.h"
#include "support/FixtureTree.h"
#include "support/ReportingBattery.h"
#include "support/StreamText.h"

namespace {

constexpr std::int64_t t0 = 1'767'261'600;  // 2026-01-01 10:00 UTC, a minute's start

// The engine on fakes, recording into the real SQLite in a scratch folder.
class HistoryRecorderTest : public EngineTest {
  protected:
    // The base class goes first, since the lines after it fill in the ports, driver and power
    // status that the engine's fakes provide. The power status starts with 0, on battery, which is
    // what the ac column is later compared with.
    void SetUp() override {
        EngineTest::SetUp();
        errors = std::tmpfile();
        useStore(scratch.path() + "/quenvor/history.sqlite");
        driver.interfaces = {reportingBattery()};
        power.status = {0, 1, 62, 0, 7200, 0xFFFFFFFF};
    }
    // Also run by every reset of the engine's records.
    void TearDown() override {
        // The store goes before the stream is closed, because it was given a pointer to
        // errorLines, which writes to that stream. Clearing errors afterwards lets this run again
        // without closing the stream twice.
        EngineTest::TearDown();
        historyRecorder = HistoryRecorderState{};
        store.reset();
        if (errors) {
            std::fclose(errors);
            errors = nullptr;
        }
    }

    // The new store is built before the old one is destroyed, and the port is a plain pointer, so
    // it has to be set again after each change. Setting file keeps chargeRows on the same database
    // as the store.
    void useStore(const std::string& path) {
        file = path;
        store = std::make_unique<SqliteHistoryStore>(path, SqliteHistoryStore::Mode::Record,
                                                     &errorLines);
        ports.historyStore = store.get();
    }

    // One tick of a run at UTC time utc.
    void tickAt(std::int64_t utc) {
        // The run starts with the first tick and later ticks continue it, so a test that wants a
        // new run has to reset runSlotSet first.
        if (!monitorState.runSlotSet) {
            beginRun(70, 0);
        }
        clock.utcNow = utc;
        sampleTick(window);
    }

    // Opens a fresh connection for each count, so rows that the recorder still holds in memory are
    // not counted.
    std::int64_t chargeRows() {
        return HistoryDatabase(file).number("SELECT count(*) FROM charge");
    }

    // scratch is declared before store and so outlives it, and errors comes before errorLines,
    // which is initialized from it.
    ScratchTree scratch;
    std::FILE* errors = nullptr;
    StreamDiagnostics errorLines{errors};
    std::string file;
    std::unique_ptr<SqliteHistoryStore> store;
};

TEST_F(HistoryRecorderTest, AMinuteIsWrittenOnceItIsOverWithItsFirstReading) {
    for (const int second : {5, 25, 45}) {
        // Gives the three ticks different charges, 24995, 24975 and 24955 mWh, so that the row
        // shows which of them was kept.
        driver.interfaces[0].status->Capacity = 25000 - static_cast<std::uint32_t>(second);
        tickAt(t0 + second);
    }
    // The database need not exist yet, as nothing has been written; a file that does not open
    // counts as no rows.
    EXPECT_EQ(HistoryDatabase(file).isOpen() ? chargeRows() : 0, 0)
        << "nothing before the minute turns";
    tickAt(t0 + 61);
    EXPECT_EQ(chargeRows(), 1);
    HistoryDatabase db(file);
    // The row carries the start of the minute, t0, although its first reading was taken at t0 + 5.
    EXPECT_EQ(db.number("SELECT time FROM charge"), t0);
    EXPECT_EQ(db.number("SELECT remaining_mwh FROM charge"), 25000 - 5);
    EXPECT_EQ(db.number("SELECT rate_mw FROM charge"), -12500);
    EXPECT_EQ(db.number("SELECT ac FROM charge"), 0);
    EXPECT_EQ(db.number("SELECT full_mwh FROM capacity"), 40000);
    EXPECT_EQ(db.text("SELECT unique_id FROM batteries"), "SMP5B10W139301234");

    // The tick at t0 + 61 opened a second minute that no later tick has closed; the flush writes
    // it.
    flushChargeHistory();
    EXPECT_EQ(chargeRows(), 2) << "the program's end writes the present minute";
}

TEST_F(HistoryRecorderTest, ABusyDatabaseKeepsTheMinutesUpToTheBound) {
    tickAt(t0);
    tickAt(t0 + 60);
    ASSERT_EQ(chargeRows(), 1);
    struct Case {
        const char* situation;
        int busyMinutes;
        std::int64_t rowsAfter;  // written once the other writer lets go
    };
    const Case cases[] = {
        {"five_minutes", 5, 6},  // and the minute that was on when it began
        {"longer_than_the_bound", 100, static_cast<std::int64_t>(pendingMinutesBound)},
    };
    // Carried on from case to case, so that the time keeps rising and no minute of the second case
    // repeats one of the first.
    std::int64_t at = t0 + 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const std::int64_t before = chargeRows();
        HistoryDatabase other(file);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without writing anything, so the
        // recorder's writes find the database busy until the COMMIT.
        ASSERT_EQ(other.execute("BEGIN IMMEDIATE"), SQLITE_OK);
        for (int m = 0; m < c.busyMinutes; ++m) {
            tickAt(at += 60);
        }
        // The pending list includes the minute in progress. Five busy ticks after t0 + 60 leave
        // the minutes t0 + 60 to t0 + 360, which is six; a hundred ticks would leave 101 and are
        // cut to the bound.
        EXPECT_EQ(historyRecorder.pending.size(),
                  std::min<std::size_t>(static_cast<std::size_t>(c.busyMinutes) + 1,
                                        pendingMinutesBound));
        other.execute("COMMIT");
        // The next tick after the lock is gone is what writes the backlog; the COMMIT alone moves
        // nothing.
        tickAt(at += 60);
        EXPECT_EQ(chargeRows() - before, c.rowsAfter);
    }
    EXPECT_TRUE(streamText(errors).empty()) << "busy is no failure";
}

TEST_F(HistoryRecorderTest, AStoreThatCannotWriteIsTriedAgainAfterAnHour) {
    const std::string blocked = scratch.path() + "/blocked/history.sqlite";
    ::mkdir((scratch.path() + "/blocked").c_str(), 0700);
    ::mkdir(blocked.c_str(), 0700);  // a folder where the file belongs
    useStore(blocked);
    clock.nowMs = 1000;
    tickAt(t0);
    tickAt(t0 + 60);
    // The tick at t0 closes no minute; the one at t0 + 60 makes the first attempt to write, which
    // fails on the folder and starts the wait.
    EXPECT_EQ(historyRecorder.waiting, true);
    ::rmdir(blocked.c_str());

    // The wait is measured on nowMs and not on UTC: the ticks are a minute apart in UTC while
    // nowMs jumps by 59 and then 60 minutes from the failure. With the folder removed, an early
    // attempt would show as a new file.
    clock.nowMs = 1000 + 59 * 60 * 1000;
    tickAt(t0 + 120);
    EXPECT_NE(::access(blocked.c_str(), F_OK), 0) << "not tried within the hour";

    clock.nowMs = 1000 + 60 * 60 * 1000;
    tickAt(t0 + 180);
    EXPECT_EQ(::access(blocked.c_str(), F_OK), 0) << "tried after the hour";
    // These are t0, t0 + 60 and t0 + 120; t0 + 180 is still in progress.
    EXPECT_EQ(chargeRows(), 3) << "the minutes kept meanwhile";
    const std::string said = streamText(errors);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(HistoryRecorderTest, BackgroundReadingsRecordOnlyOutsideARun) {
    clock.utcNow = t0;
    takeBackgroundReading();
    clock.utcNow = t0 + 60;
    takeBackgroundReading();
    EXPECT_EQ(chargeRows(), 1);

    // From here on the run owns the recording. The background minute t0 + 60 is still pending, and
    // the three readings that follow neither write it nor add minutes.
    beginRun(70, 0);
    for (const std::int64_t utc : {t0 + 120, t0 + 180, t0 + 240}) {
        clock.utcNow = utc;
        takeBackgroundReading();
    }
    EXPECT_EQ(chargeRows(), 1) << "a run records its own samples";
    // The first sample of the run closes the pending minute t0 + 60, so what was read before the
    // run is not lost.
    tickAt(t0 + 300);
    EXPECT_EQ(chargeRows(), 2) << "the minute before the run's first sample";
}

TEST_F(HistoryRecorderTest, AClockThatJumpsNeitherDoublesNorLosesMinutes) {
    // Forward an hour, back two, forward again: every minute read is written once.
    const std::int64_t times[] = {t0,        t0 + 60,   t0 + 3660, t0 + 3720,
                                  t0 - 3600, t0 - 3540, t0 + 60,   t0 + 120};
    // A step in either direction closes the minute before it. Eight readings fall into seven
    // different minutes, and the second reading of t0 + 60 meets a row that is already there.
    for (const std::int64_t utc : times) {
        tickAt(utc);
    }
    flushChargeHistory();
    HistoryDatabase db(file);
    EXPECT_EQ(db.number("SELECT count(*) FROM charge"), 7) << "t0 + 60 is read twice";
    EXPECT_EQ(db.number("SELECT count(DISTINCT time) FROM charge"), 7);
}

TEST_F(HistoryRecorderTest, SlotsWithoutAUniqueIdAreNotRecorded) {
    FakeBatteryDriver::Interface anonymous = reportingBattery();
    // Without this answer the pack has no key to file its rows under, so it is left out while its
    // neighbour is still recorded.
    anonymous.answers.erase(BatteryInformationLevel::BatteryUniqueID);
    driver.interfaces = {anonymous, reportingBattery(u"LGC")};
    driver.interfaces[1].setText(BatteryInformationLevel::BatteryUniqueID, u"LGC-2");
    tickAt(t0);
    tickAt(t0 + 60);
    HistoryDatabase db(file);
    EXPECT_EQ(db.number("SELECT count(*) FROM batteries"), 1);
    EXPECT_EQ(db.text("SELECT unique_id FROM batteries"), "LGC-2");
    EXPECT_EQ(db.text("SELECT manufacturer FROM batteries"), "LGC");
}

// The fake's limits, and how often they were read.
class CountingChargeLimits : public FakeChargeLimits {
  public:
    // Counts the calls and passes them on, so the test can tell a read per minute from a read per
    // tick.
    std::vector<BatteryChargeLimit> inEffect() override {
        ++reads;
        return FakeChargeLimits::inEffect();
    }
    int reads = 0;
};

constexpr const char* smpId = "SMP5B10W139301234";  // reportingBattery's unique ID

BatteryChargeLimit thresholds(const char* battery, const char* uniqueId, std::uint32_t start,
                              std::uint32_t end, bool settable = true) {
    return BatteryChargeLimit{battery, uniqueId, settable, true, ChargeLimit{start, end}};
}

// The rows of charge_limit as "unique ID,minutes after t0,start,end;...".
std::string limitRows(const std::string& file) {
    return HistoryDatabase(file).text(
        "SELECT group_concat(row, ';') FROM (SELECT unique_id || ',' || ((time - " +
        std::to_string(t0) +
        ") / 60) || ',' || start_percent || ',' || end_percent AS row"
        " FROM charge_limit JOIN batteries ON batteries.id = battery_id ORDER BY unique_id, time)");
}

TEST_F(HistoryRecorderTest, TheLimitIsReadOnceAMinuteAndKeptWhenItChanges) {
    CountingChargeLimits limits;
    ports.chargeLimits = &limits;
    // Minute by minute: 75/80, the same, off (charge to full once), off, 75/80, 60/90.
    const ChargeLimit minutes[] = {{75, 80}, {75, 80}, {0, 100}, {0, 100}, {75, 80}, {60, 90}};
    std::int64_t at = t0;
    for (const ChargeLimit& limit : minutes) {
        limits.batteries = {thresholds("BAT0", smpId, limit.start, limit.end)};
        const int readsBefore = limits.reads;
        // Four ticks within one minute; the limit may be read for just one of them.
        for (const int second : {1, 20, 40, 59}) {
            tickAt(at + second);
        }
        EXPECT_EQ(limits.reads - readsBefore, 1) << "one read per minute, not per tick";
        at += 60;
    }
    flushChargeHistory();
    // Six minutes leave four rows: minutes 1 and 3 repeat the limit before them, while minute 4 is
    // kept although 75/80 was seen earlier, because the comparison is with the latest row. The
    // flush is what brings in minute 5.
    EXPECT_EQ(limitRows(file), std::string(smpId) + ",0,75,80;" + smpId + ",2,0,100;" + smpId +
                                   ",4,75,80;" + smpId + ",5,60,90");
    EXPECT_EQ(chargeRows(), 6) << "every minute's charge row as before";
}

TEST_F(HistoryRecorderTest, EachPackGetsTheLimitOfItsOwnUniqueId) {
    driver.interfaces = {reportingBattery(), reportingBattery(u"LGC")};
    driver.interfaces[1].setText(BatteryInformationLevel::BatteryUniqueID, u"LGC-2");
    FakeBatteryDriver::Interface anonymous = reportingBattery(u"ANO");
    anonymous.answers.erase(BatteryInformationLevel::BatteryUniqueID);
    struct Case {
        const char* situation;
        bool withPort;
        bool anonymousSlot;  // a third pack without a unique ID
        std::vector<BatteryChargeLimit> limits;
        std::string rows;
    };
    const std::string smp = smpId;
    // The last case pairs a limit with an empty unique ID with a pack that has none: two empty IDs
    // must not count as a match.
    const Case cases[] = {
        // The port's order (by supply name) is not the slots' order.
        {"matched_by_unique_id",
         true,
         false,
         {thresholds("BAT0", "LGC-2", 55, 60), thresholds("BAT1", smpId, 75, 80)},
         "LGC-2,0,55,60;" + smp + ",0,75,80"},
        {"no_charge_limits_port", false, false, {}, ""},
        {"thresholds_not_readable",
         true,
         false,
         {thresholds("BAT0", smpId, 0, 100, false), thresholds("BAT1", "LGC-2", 40, 80)},
         "LGC-2,0,40,80"},
        {"a_limit_of_no_pack_in_the_slots", true, false, {thresholds("BAT2", "XYZ", 75, 80)}, ""},
        {"a_limit_without_unique_id", true, true, {thresholds("BAT2", "", 75, 80)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree folder;
        useStore(folder.path() + "/history.sqlite");
        historyRecorder = HistoryRecorderState{};
        // Makes tickAt begin a new run, so that the slots are looked up again with this case's
        // interfaces.
        monitorState.runSlotSet.reset();
        if (c.anonymousSlot) {
            driver.interfaces.push_back(anonymous);
        }
        CountingChargeLimits limits;
        limits.batteries = c.limits;
        ports.chargeLimits = c.withPort ? &limits : nullptr;
        tickAt(t0);
        tickAt(t0 + 60);
        EXPECT_EQ(limitRows(file), c.rows);
        // One finished minute of the two packs with unique IDs; the third, anonymous pack adds no
        // row.
        EXPECT_EQ(chargeRows(), 2) << "the charge is recorded all the same";
        if (c.anonymousSlot) {
            driver.interfaces.pop_back();
        }
        // Destroys the store before folder, which is local to this iteration, goes out of scope.
        store.reset();
    }
}

}  // namespace
