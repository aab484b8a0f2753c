/*
 * Checks the SQLite store by writing minutes and sleeps through it and reading them back, both
 * with its own queries and with plain SQL over separate connections. It covers a file's whole
 * life: creation, upgrade from earlier layouts, the rules for which rows are kept, and files that
 * are busy, damaged, of the wrong kind or impossible to write. The result of a write steers the
 * caller: Written is done, Busy means offer the same minutes again, Unavailable means the store
 * has stopped for now. Several tests close one store before they open the next, so that the second
 * has to rely on the file alone.
 */
#include "platform/sqlite/SqliteHistoryStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "history/HistoryDatabase.h"
#include "platform/sqlite/HistorySchema.h"
#include "storage/PrivateMounts.h"
#include "support/FixtureTree.h"
#include "support/StreamText.h"

namespace {

constexpr std::int64_t day0 = 1'767'225'600;  // 2026-01-01 00:00 UTC
constexpr std::int64_t minute = 60;
constexpr std::int64_t day = 86400;

// Wraps the readings of one minute in the list that write takes; one call stands for one turn of
// the minute.
std::vector<HistoryMinute> oneMinute(std::int64_t start,
                                     std::vector<HistoryBatteryReading> batteries) {
    return {HistoryMinute{start, std::move(batteries)}};
}

// Reads in binary, so that the bytes can be compared exactly. A file that cannot be opened gives
// an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files of folder whose names start with prefix.
std::vector<std::string> filesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this is a test for the prefix.
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    // A directory is listed in no fixed order; sorting gives callers that take the first name a
    // stable answer.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a scratch folder and a stream for the store's messages, but no store: the tests
// differ in what lies at path() before the first store is opened.
class SqliteHistoryStoreTest : public testing::Test {
  protected:
    void SetUp() override { errors = std::tmpfile(); }
    void TearDown() override { std::fclose(errors); }

    // The quenvor folder does not exist at first. A store makes it, but raw sqlite3_open does not
    // create folders, so tests that prepare a file by hand call mkdir before it.
    std::string path() const { return scratch.path() + "/quenvor/history.sqlite"; }

    ScratchTree scratch;
    std::FILE* errors = nullptr;
    StreamDiagnostics errorLines{errors};
};

// The files are inspected while the store is still open, because SQLite normally removes the -wal
// file when the last connection closes.
TEST_F(SqliteHistoryStoreTest, ANewDatabaseIsPrivateWalAndOfTheNewestLayout) {
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    ASSERT_EQ(store.write(oneMinute(day0, {readingOf("A", 50000)})), HistoryWrite::Written);
    struct stat file {};
    ASSERT_EQ(::stat(path().c_str(), &file), 0);
    // The mask drops the file type from st_mode and leaves the permission bits to compare.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    struct stat folder {};
    ASSERT_EQ(::stat((scratch.path() + "/quenvor").c_str(), &folder), 0);
    // The folder needs the owner's execute bit as well, or nothing inside it could be reached.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    struct stat wal {};
    ASSERT_EQ(::stat((path() + "-wal").c_str(), &wal), 0) << "a WAL journal";
    EXPECT_EQ(wal.st_mode & 0777, 0600u);

    HistoryDatabase db(path());
    EXPECT_EQ(db.number("PRAGMA user_version"), historySchemaVersion);
    EXPECT_EQ(db.text("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(db.number("SELECT count(*) FROM batteries"), 1);
    EXPECT_EQ(db.number("SELECT count(*) FROM charge"), 1);
    EXPECT_EQ(db.number("SELECT count(*) FROM capacity"), 1);
    EXPECT_EQ(db.text("SELECT model FROM batteries"), "5B10W13930");
    EXPECT_TRUE(streamText(errors).empty());
}

TEST_F(SqliteHistoryStoreTest, AFileOfEachEarlierLayoutIsBroughtUpToDateWithItsRows) {
    // Runs over all the earlier versions, so a newly added layout step is covered without a change
    // here. Version 0 is a database without tables.
    for (int version = 0; version < historySchemaVersion; ++version) {
        SCOPED_TRACE(version);
        ScratchTree folder;
        const std::string file = folder.path() + "/history.sqlite";
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
            // A file of version N has had the steps 0 to N - 1. Version 2, for example, gets steps
            // 0 and 1, and the store has to apply the rest.
            for (int step = 0; step < version; ++step) {
                ASSERT_EQ(sqlite3_exec(raw, historySchemaSteps[static_cast<std::size_t>(step)],
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
            }
            // The batteries table comes with the first step, so at version 0 there is nowhere to
            // put the old row, and none is expected later.
            if (version >= 1) {
                sqlite3_exec(raw,
                             "INSERT INTO batteries (unique_id, first_seen, last_seen) "
                             "VALUES ('OLD', 1, 2)",
                             nullptr, nullptr, nullptr);
            }
            // The version number is set by hand here; it tells the store which steps the file has
            // already had.
            sqlite3_exec(raw, ("PRAGMA user_version = " + std::to_string(version)).c_str(), nullptr,
                         nullptr, nullptr);
            // Closed before the store opens the file, so that no second connection stands in the
            // way of the upgrade.
            sqlite3_close(raw);
        }
        SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, &errorLines);
        ASSERT_EQ(store.write(oneMinute(day0, {readingOf("A", 50000)})), HistoryWrite::Written);
        HistoryDatabase db(file);
        EXPECT_EQ(db.number("PRAGMA user_version"), historySchemaVersion);
        EXPECT_EQ(db.number("SELECT count(*) FROM batteries WHERE unique_id = 'OLD'"),
                  version >= 1 ? 1 : 0)
            << "the rows of the earlier layout stay";
        // The new row is read back as well, which shows that the upgraded table takes current data
        // and does not merely keep the old.
        EXPECT_EQ(db.text("SELECT serial FROM batteries WHERE unique_id = 'A'"), "1234");
    }
}

// A reading of pack A whose thresholds read start/end.
HistoryBatteryReading limitedReading(std::uint32_t start, std::uint32_t end) {
    // hasLimit marks the limit as really read. A reading without it leaves no row in charge_limit,
    // whatever its limit member holds.
    HistoryBatteryReading reading = readingOf("A", 50000);
    reading.hasLimit = true;
    reading.limit = ChargeLimit{start, end};
    return reading;
}

TEST_F(SqliteHistoryStoreTest, AFileOfLayoutTwoKeepsEveryRowAndTakesLimits) {
    // Made with the layout steps of version 2 as released, with rows in every table.
    ::mkdir((scratch.path() + "/quenvor").c_str(), 0700);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &raw), SQLITE_OK);
        // The number is fixed at 2 and does not follow historySchemaVersion, so the starting point
        // stays the same when more steps are added.
        for (std::size_t step = 0; step < 2; ++step) {
            ASSERT_EQ(sqlite3_exec(raw, historySchemaSteps[step], nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        // A day before the first write, so that no row is old enough to be dropped.
        const std::string earlier = std::to_string(day0 - day);
        const std::string later = std::to_string(day0 - day + minute);
        // The pack is the first row of an empty table and gets the id 1, which the charge and
        // capacity rows refer to.
        const std::string rows =
            "INSERT INTO batteries (unique_id, manufacturer, model, serial, chemistry,"
            " design_mwh, first_seen, last_seen)"
            " VALUES ('OLD', 'LGC', '45N1', '77', 'LION', 48000, " +
            earlier + ", " + later +
            ");"
            "INSERT INTO charge VALUES (1, " +
            earlier +
            ", 815, 39000, -8000, 0);"
            "INSERT INTO charge VALUES (1, " +
            later +
            ", 814, 38900, -7900, 0);"
            "INSERT INTO capacity VALUES (1, " +
            earlier +
            ", 47000, 48000, 310);"
            "PRAGMA journal_mode = WAL; PRAGMA user_version = 2";
        ASSERT_EQ(sqlite3_exec(raw, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    // Turns the three tables into one string, so that a single comparison covers every column. The
    // WHERE that is added further down applies to the outer SELECT and can filter by the start of
    // a row.
    const std::string dumpSql =
        "SELECT group_concat(row, ';') FROM ("
        " SELECT unique_id || ',' || manufacturer || ',' || model || ',' || serial || ',' ||"
        "  chemistry || ',' || design_mwh || ',' || first_seen || ',' || last_seen AS row"
        "  FROM batteries"
        " UNION ALL SELECT battery_id || ',' || time || ',' || percent_tenths || ',' ||"
        "  remaining_mwh || ',' || rate_mw || ',' || ac FROM charge"
        " UNION ALL SELECT battery_id || ',' || time || ',' || full_mwh || ',' || design_mwh ||"
        "  ',' || cycles FROM capacity)";
    const std::string before = HistoryDatabase(path()).text(dumpSql);
    // One battery, two charge rows and one capacity row are joined by three semicolons. The check
    // also guards the dump itself: a NULL in any column would make that row NULL, and group_concat
    // would silently leave it out.
    ASSERT_EQ(std::count(before.begin(), before.end(), ';'), 3) << before;

    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    // The first write is what triggers the upgrade; the constructor alone has not been asked to
    // open anything.
    ASSERT_EQ(store.write(oneMinute(day0, {limitedReading(75, 80)})), HistoryWrite::Written);
    HistoryDatabase db(path());
    EXPECT_EQ(db.number("PRAGMA user_version"), historySchemaVersion);
    // Leaves out what the write added: the battery row starts with its unique ID A, its charge and
    // capacity rows with the new pack's id 2. What remains has to equal the earlier dump, order
    // included.
    EXPECT_EQ(db.text(dumpSql + " WHERE row NOT LIKE 'A,%' AND row NOT LIKE '2,%'"), before)
        << "every row of the earlier layout as it was";
    // The limit belongs to id 2, the new pack. The old one gets no limit row, as none was ever
    // read for it.
    EXPECT_EQ(db.text("SELECT battery_id || ',' || time || ',' || start_percent || ',' ||"
                      " end_percent FROM charge_limit"),
              "2," + std::to_string(day0) + ",75,80");
    EXPECT_TRUE(streamText(errors).empty()) << streamText(errors);
}

TEST_F(SqliteHistoryStoreTest, AFileOfLayoutThreeKeepsEveryRowAndTakesSleeps) {
    // Made by the layout steps of version 3 as released, with rows in every table.
    ::mkdir((scratch.path() + "/quenvor").c_str(), 0700);
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &raw), SQLITE_OK);
        // Fixed at three steps for the same reason as above: the file has charge limits but not
        // yet the layout that takes sleeps.
        for (std::size_t step = 0; step < 3; ++step) {
            ASSERT_EQ(sqlite3_exec(raw, historySchemaSteps[step], nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        const std::string earlier = std::to_string(day0 - day);
        const std::string rows =
            "INSERT INTO batteries (unique_id, manufacturer, model, serial, chemistry,"
            " design_mwh, first_seen, last_seen)"
            " VALUES ('OLD', 'LGC', '45N1', '77', 'LION', 48000, " +
            earlier + ", " + earlier +
            ");"
            "INSERT INTO charge VALUES (1, " +
            earlier +
            ", 815, 39000, -8000, 0);"
            "INSERT INTO capacity VALUES (1, " +
            earlier +
            ", 47000, 48000, 310);"
            "INSERT INTO charge_limit VALUES (1, " +
            earlier +
            ", 75, 80);"
            "PRAGMA journal_mode = WAL; PRAGMA user_version = 3";
        ASSERT_EQ(sqlite3_exec(raw, rows.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    // Covers charge_limit too, which this layout already has, so an upgrade that touched the
    // limits would be noticed.
    const std::string dumpSql =
        "SELECT group_concat(row, ';') FROM ("
        " SELECT unique_id || ',' || manufacturer || ',' || model || ',' || serial || ',' ||"
        "  chemistry || ',' || design_mwh || ',' || first_seen || ',' || last_seen AS row"
        "  FROM batteries"
        " UNION ALL SELECT battery_id || ',' || time || ',' || percent_tenths || ',' ||"
        "  remaining_mwh || ',' || rate_mw || ',' || ac FROM charge"
        " UNION ALL SELECT battery_id || ',' || time || ',' || full_mwh || ',' || design_mwh ||"
        "  ',' || cycles FROM capacity"
        " UNION ALL SELECT battery_id || ',' || time || ',' || start_percent || ',' ||"
        "  end_percent FROM charge_limit)";
    const std::string before = HistoryDatabase(path()).text(dumpSql);
    // Again four rows, now one from each of the four tables.
    ASSERT_EQ(std::count(before.begin(), before.end(), ';'), 3) << before;

    // A sleep of the old pack and a new one: the new one gets its row.
    SleepRecord sleep;
    sleep.start = day0 - day;  // the old pack's last minute seen: its row stays as it is
    sleep.resumed = day0 - day + 7200;
    sleep.asleepSeconds = 7190;
    sleep.awakeSeconds = 3;
    sleep.acBefore = 0;
    sleep.acAfter = 1;
    sleep.acChanged = true;
    // The figures fit together: 39000 to 38800 mWh is 200 mWh in about two hours, so 100 mW, and
    // about 0.21 % of 47000 mWh an hour. The store is handed these drains and has to return them
    // as they are.
    SleepBattery old{"OLD", true, 39000, 38990, 38800, 47000, 815, 815, 811, 100.0, 0.21};
    // A pack that reports no energies. Its charge falls from 50.0 to 48.0 percent in two hours,
    // which gives the 1.0 % an hour, and the mWh members mean nothing.
    SleepBattery relative{"NEW", false, 0, 0, 0, 0, 500, 490, 480, 0.0, 1.0};
    sleep.batteries = {old, relative};
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    ASSERT_EQ(store.writeSleep(sleep), HistoryWrite::Written);
    // Repeating a sleep has to succeed without adding rows, so a caller that is unsure whether it
    // was kept may send it again.
    ASSERT_EQ(store.writeSleep(sleep), HistoryWrite::Written) << "a sleep kept stays once";

    HistoryDatabase db(path());
    EXPECT_EQ(db.number("PRAGMA user_version"), historySchemaVersion);
    // The new pack appears in batteries alone, so one pattern is enough here. A charge, capacity
    // or limit row made by writeSleep would not be filtered out and would fail the comparison.
    EXPECT_EQ(db.text(dumpSql + " WHERE row NOT LIKE 'NEW,%'"), before)
        << "every row of the earlier layout as it was";
    // A sleep is stored as one row per pack, so two packs give two rows even after the second
    // write.
    EXPECT_EQ(db.number("SELECT count(*) FROM sleep"), 2);

    const std::vector<SleepRecord> read = store.sleeps(day0 - day);
    // Reading puts the rows of one sleep together again: two rows, one record with two batteries.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].resumed, day0 - day + 7200);
    EXPECT_EQ(read[0].asleepSeconds, 7190);
    EXPECT_TRUE(read[0].acChanged);
    EXPECT_FALSE(read[0].notAllAsleep);
    ASSERT_EQ(read[0].batteries.size(), 2u);
    EXPECT_EQ(read[0].batteries[0].uniqueId, "OLD");
    EXPECT_EQ(read[0].batteries[0].afterMwh, 38800u);
    EXPECT_DOUBLE_EQ(read[0].batteries[0].drainMw, 100.0);
    EXPECT_EQ(read[0].batteries[1].uniqueId, "NEW");
    // The missing energy has to come back as missing and not as a measured 0 mWh.
    EXPECT_FALSE(read[0].batteries[1].hasEnergy);
    EXPECT_EQ(read[0].batteries[1].afterTenths, 480);
    // The bound is inclusive: a sleep that starts exactly at the given time is returned, and one
    // second later it no longer is.
    EXPECT_TRUE(store.sleeps(day0 - day + 1).empty());
    EXPECT_TRUE(streamText(errors).empty()) << streamText(errors);
}

TEST_F(SqliteHistoryStoreTest, ALimitIsKeptOnlyWhenItChanges) {
    struct Case {
        const char* situation;
        std::vector<ChargeLimit> minutes;  // the limit read in each minute, in order
        std::vector<ChargeLimit> kept;
    };
    // The rule in all cases: a row is added when start or end differs from the latest row, and the
    // first reading differs from having none. Off is a limit like the others here, so 0/100 is
    // kept as well.
    const Case cases[] = {
        {"first_seen_is_a_change", {{75, 80}}, {{75, 80}}},
        {"the_first_off_is_kept_too", {{0, 100}, {0, 100}}, {{0, 100}}},
        {"unchanged_for_hours", std::vector<ChargeLimit>(180, ChargeLimit{75, 80}), {{75, 80}}},
        {"end_only_changes", {{75, 80}, {75, 80}, {75, 90}}, {{75, 80}, {75, 90}}},
        {"start_only_changes", {{75, 80}, {70, 80}}, {{75, 80}, {70, 80}}},
        {"off_and_back", {{75, 80}, {0, 100}, {0, 100}, {75, 80}}, {{75, 80}, {0, 100}, {75, 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree folder;
        const std::string file = folder.path() + "/history.sqlite";
        {
            SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, &errorLines);
            for (std::size_t m = 0; m < c.minutes.size(); ++m) {
                // Spaces the readings a minute apart, so that the first one lies exactly at day0,
                // the time checked at the end.
                const std::int64_t at = day0 + static_cast<std::int64_t>(m) * minute;
                ASSERT_EQ(store.write(oneMinute(
                              at, {limitedReading(c.minutes[m].start, c.minutes[m].end)})),
                          HistoryWrite::Written);
            }
        }
        // A new store (the next run) compares with what the file holds, not with memory.
        SqliteHistoryStore again(file, SqliteHistoryStore::Mode::Record, &errorLines);
        // Repeats the last limit a day later. A store that compared with its own memory would find
        // nothing to compare with and add a row.
        const ChargeLimit last = c.minutes.back();
        ASSERT_EQ(again.write(oneMinute(day0 + day, {limitedReading(last.start, last.end)})),
                  HistoryWrite::Written);
        // The file is new and holds a single pack, so its id is 1; a start of 0 asks for the whole
        // history.
        const std::vector<ChargeLimitChange> kept = again.chargeLimitHistory(1, 0);
        ASSERT_EQ(kept.size(), c.kept.size());
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].limit, c.kept[i]) << i;
        }
        // The kept row has the time at which the limit was first seen, and later repeats do not
        // move it.
        EXPECT_EQ(kept.front().time, day0);
    }
    // A reading without thresholds keeps no row; its charge row is written.
    ScratchTree folder;
    // The cases above all carried a limit; this fresh file shows the opposite, a reading with
    // hasLimit unset.
    const std::string file = folder.path() + "/history.sqlite";
    SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, &errorLines);
    ASSERT_EQ(store.write(oneMinute(day0, {readingOf("A", 50000)})), HistoryWrite::Written);
    HistoryDatabase db(file);
    EXPECT_EQ(db.number("SELECT count(*) FROM charge_limit"), 0);
    EXPECT_EQ(db.number("SELECT count(*) FROM charge"), 1);
}

TEST_F(SqliteHistoryStoreTest, TheLimitHistoryStartsWithTheLimitInEffectAtItsStart) {
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    // Rows exist for changes alone, so a query that starts between two of them has to reach back
    // for the limit that applied then.
    const std::pair<std::int64_t, ChargeLimit> changes[] = {
        {day0, {0, 100}},
        {day0 + 2 * day, {75, 80}},
        {day0 + 9 * day, {55, 60}},
        {day0 + 10 * day, {0, 100}},
    };
    for (const auto& [at, limit] : changes) {
        ASSERT_EQ(store.write(oneMinute(at, {limitedReading(limit.start, limit.end)})),
                  HistoryWrite::Written);
    }
    ASSERT_EQ(store.batteries().size(), 1u);
    // Taken from the store and not assumed, since the last check needs an id that certainly
    // belongs to no pack.
    const std::int64_t id = store.batteries().front().id;
    struct Case {
        const char* situation;
        std::int64_t since;
        std::vector<std::int64_t> times;  // of the rows answered
    };
    // The answer starts with the latest change at or before since, followed by the later ones.
    // From day 4 that is the change of day 2; exactly at day 9 it is that change itself, without
    // the one before; after the last change it is the last alone; before the first there is
    // nothing to reach back for.
    const Case cases[] = {
        {"before_the_first_row",
         day0 - day,
         {day0, day0 + 2 * day, day0 + 9 * day, day0 + 10 * day}},
        {"a_week_ago_from_day_eleven",
         day0 + 4 * day,
         {day0 + 2 * day, day0 + 9 * day, day0 + 10 * day}},
        {"at_a_change", day0 + 9 * day, {day0 + 9 * day, day0 + 10 * day}},
        {"after_the_last", day0 + 30 * day, {day0 + 10 * day}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        std::vector<std::int64_t> times;
        for (const ChargeLimitChange& change : store.chargeLimitHistory(id, c.since)) {
            times.push_back(change.time);
        }
        EXPECT_EQ(times, c.times);
    }
    const std::vector<ChargeLimitChange> week = store.chargeLimitHistory(id, day0 + 4 * day);
    ASSERT_EQ(week.size(), 3u);
    EXPECT_EQ(week[0].limit, (ChargeLimit{75, 80})) << "the limit at the left edge";
    EXPECT_EQ(week[1].limit, (ChargeLimit{55, 60}));
    // The limit 0/100 written on day 10 comes back as one that counts as off.
    EXPECT_TRUE(week[2].limit.off());
    EXPECT_TRUE(store.chargeLimitHistory(id + 1, 0).empty()) << "another pack has none";
}

TEST_F(SqliteHistoryStoreTest, AFileOfANewerLayoutIsRefusedAndLeftAlone) {
    {
        // Makes a proper database first, so that the version number is the one thing wrong with it
        // afterwards.
        SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
        ASSERT_TRUE(store.open());
    }
    // Any number above historySchemaVersion would do. The bytes are read after this change, so
    // they already include it.
    HistoryDatabase(path()).execute("PRAGMA user_version = 99");
    const std::string before = fileBytes(path());
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    // Unavailable and not Busy: waiting does not help against a layout the store does not know,
    // and changing it could ruin the data of the newer program.
    EXPECT_EQ(store.write(oneMinute(day0, {readingOf("A", 50000)})), HistoryWrite::Unavailable);
    EXPECT_EQ(store.write(oneMinute(day0 + 60, {readingOf("A", 50000)})),
              HistoryWrite::Unavailable);
    EXPECT_EQ(fileBytes(path()), before);
    const std::string said = streamText(errors);
    EXPECT_NE(said.find("newer"), std::string::npos) << said;
    // Two writes were refused, but one line break shows that the second refusal stayed silent.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "said once: " << said;
}

TEST_F(SqliteHistoryStoreTest, AWriteThatFindsTheLayoutBeingChangedWaitsForTheNextMinute) {
    // A file of the first layout, which another monitor holds while it brings it up to date.
    {
        ::mkdir((scratch.path() + "/quenvor").c_str(), 0700);
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &raw), SQLITE_OK);
        // Applies the first step alone and marks the file as version 1, so the store cannot write
        // before it has upgraded the layout.
        sqlite3_exec(raw, historySchemaSteps[0], nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA user_version = 1", nullptr, nullptr,
                     nullptr);
        sqlite3_close(raw);
    }
    HistoryDatabase other(path());
    // Holds the write lock, as an upgrade by another process would, without changing anything.
    ASSERT_EQ(other.execute("BEGIN IMMEDIATE"), SQLITE_OK);
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    // The store needs the lock for the upgrade itself. Not getting it has to be reported as Busy,
    // so that the caller keeps the minute.
    EXPECT_EQ(store.write(oneMinute(day0, {readingOf("A", 50000)})), HistoryWrite::Busy);
    EXPECT_TRUE(streamText(errors).empty()) << "a busy file is no failure";
    other.execute("COMMIT");
    // Offers the same minute again: with the lock gone, one call does both the upgrade and the
    // write.
    EXPECT_EQ(store.write(oneMinute(day0, {readingOf("A", 50000)})), HistoryWrite::Written);
    EXPECT_EQ(HistoryDatabase(path()).number("PRAGMA user_version"), historySchemaVersion);
}

TEST_F(SqliteHistoryStoreTest, RowsPerMinuteAndPerDay) {
    struct Write {
        std::int64_t at;
        std::uint32_t full;
    };
    struct Case {
        const char* situation;
        std::vector<Write> writes;
        std::int64_t chargeRows;
        std::int64_t capacityRows;
    };
    // A charge row is kept per minute, a capacity row per UTC day or when the full capacity moves
    // by more than half a percent. 50190 and 49810 are each 0.38 % from 50000 and add none, though
    // they are 0.76 % apart: the comparison is with the kept row. 49740 and 50260 are 0.52 % away
    // and add one. The next_day writes lie an hour apart, but midnight is between them.
    const Case cases[] = {
        {"one_minute_twice", {{day0 + 5 * minute, 50000}, {day0 + 5 * minute, 50000}}, 1, 1},
        {"two_minutes", {{day0, 50000}, {day0 + minute, 50000}}, 2, 1},
        {"same_day_small_drift", {{day0, 50000}, {day0 + 3600, 50190}, {day0 + 7200, 49810}}, 3, 1},
        {"same_day_change_over_half_percent", {{day0, 50000}, {day0 + 3600, 49740}}, 2, 2},
        {"same_day_rise_over_half_percent", {{day0, 50000}, {day0 + 3600, 50260}}, 2, 2},
        {"next_day", {{day0 + 23 * 3600, 50000}, {day0 + day, 50000}}, 2, 2},
        {"a_day_of_minutes", {}, 1440, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree folder;
        const std::string file = folder.path() + "/history.sqlite";
        SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, &errorLines);
        std::vector<Write> writes = c.writes;
        // An empty list stands for a whole day of 1440 minutes, too long to spell out in the
        // table.
        if (writes.empty()) {
            for (int m = 0; m < 1440; ++m) {
                // a drift within 0.5 %
                writes.push_back({day0 + m * minute, 50000u - static_cast<std::uint32_t>(m % 200)});
            }
        }
        for (const Write& w : writes) {
            ASSERT_EQ(store.write(oneMinute(w.at, {readingOf("A", w.full)})),
                      HistoryWrite::Written);
        }
        HistoryDatabase db(file);
        EXPECT_EQ(db.number("SELECT count(*) FROM charge"), c.chargeRows);
        EXPECT_EQ(db.number("SELECT count(*) FROM capacity"), c.capacityRows);
    }
}

TEST_F(SqliteHistoryStoreTest, ChargeRowsGoAfter400DaysCapacityRowsStay) {
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    // None of these four writes makes a row too old: the oldest is 392 days behind the newest. The
    // write at day0 is the one that leaves the first two beyond 400 days.
    for (const std::int64_t age : {402 * day, 401 * day, 399 * day, 10 * day}) {
        ASSERT_EQ(
            store.write(oneMinute(day0 - age, {readingOf("A", 50000), readingOf("B", 40000)})),
            HistoryWrite::Written);
    }
    // Pack B is left out on purpose: its old rows have to go too, although it is no longer being
    // read.
    ASSERT_EQ(store.write(oneMinute(day0, {readingOf("A", 50000)})), HistoryWrite::Written);
    HistoryDatabase db(path());
    // Two packs at 399 and 10 days give four rows, and the last write adds one.
    EXPECT_EQ(db.number("SELECT count(*) FROM charge"), 5)
        << "of both packs, the two older than 400 days are gone";
    EXPECT_EQ(db.number("SELECT min(time) FROM charge"), day0 - 399 * day);
    // Four days for two packs and the last for one: nothing was removed.
    EXPECT_EQ(db.number("SELECT count(*) FROM capacity"), 9) << "capacity is kept for ever";
    // One range of the primary key per pack, not a scan of the table.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &raw), SQLITE_OK);
    std::string plan;
    // The primary key starts with battery_id, so a condition on time alone could not use it.
    // Naming the packs in the IN clause lets SQLite seek one range for each. The value 5 is
    // arbitrary, as the query is explained and not run.
    sqlite3_exec(
        raw,
        "EXPLAIN QUERY PLAN DELETE FROM charge WHERE battery_id IN (SELECT id FROM batteries) "
        "AND time < 5",
        [](void* out, int columns, char** values, char**) {
            *static_cast<std::string*>(out) += std::string(values[columns - 1]) + "\n";
            // Anything but 0 would make sqlite3_exec stop after the first row of the plan.
            return 0;
        },
        &plan, nullptr);
    sqlite3_close(raw);
    EXPECT_NE(plan.find("SEARCH charge USING PRIMARY KEY (battery_id=? AND time<?)"),
              std::string::npos)
        << plan;
}

TEST_F(SqliteHistoryStoreTest, AClockSetBackNeverDoublesNorOverwritesAMinute) {
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    const std::int64_t t = day0 + 10 * 3600;
    // Written with 61.0 percent, a value that the later loop does not use, so it can be recognized
    // afterwards.
    ASSERT_EQ(store.write(oneMinute(t + 5 * minute, {readingOf("A", 50000, 610)})),
              HistoryWrite::Written);
    // The clock goes back three minutes: the minutes from there come again.
    for (int m = 2; m <= 6; ++m) {
        // The charge differs by minute, from 598 tenths in minute 2 to 594 in minute 6. Minute 5
        // comes with 595 and must not replace the 610, yet the write still counts as Written.
        ASSERT_EQ(store.write(oneMinute(t + m * minute, {readingOf("A", 50000, 600 - m)})),
                  HistoryWrite::Written);
    }
    HistoryDatabase db(path());
    EXPECT_EQ(db.number("SELECT count(*) FROM charge"), 5) << "minutes 2 to 6, once each";
    EXPECT_EQ(db.number("SELECT count(DISTINCT time) FROM charge"), 5);
    EXPECT_EQ(db.number("SELECT percent_tenths FROM charge WHERE time = " +
                        std::to_string(t + 5 * minute)),
              610)
        << "the first reading of a minute stays";
    // first_seen moves back with the clock: it was minute 5 after the first write and ends at
    // minute 2, the earliest one recorded.
    EXPECT_EQ(db.number("SELECT first_seen FROM batteries"), t + 2 * minute);
    EXPECT_EQ(db.number("SELECT last_seen FROM batteries"), t + 6 * minute);
}

TEST_F(SqliteHistoryStoreTest, ASwappedPackIsANewBatteryAndTheOldHistoryStays) {
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    // Ten minutes of one pack, then five of another in the same place. The unique ID alone tells
    // them apart.
    for (int m = 0; m < 10; ++m) {
        ASSERT_EQ(store.write(oneMinute(day0 + m * minute, {readingOf("OLD-PACK", 41000)})),
                  HistoryWrite::Written);
    }
    for (int m = 10; m < 15; ++m) {
        ASSERT_EQ(store.write(oneMinute(day0 + m * minute, {readingOf("NEW-PACK", 56000)})),
                  HistoryWrite::Written);
    }
    const std::vector<HistoryBattery> packs = store.batteries();
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].uniqueId, "OLD-PACK");
    // The old pack's last_seen stops at its tenth minute, index 9; writes for the new pack do not
    // carry it along.
    EXPECT_EQ(packs[0].lastSeen, day0 + 9 * minute);
    EXPECT_EQ(store.chargeHistory(packs[0].id, 0).size(), 10u);
    EXPECT_EQ(store.chargeHistory(packs[1].id, 0).size(), 5u);
    // Five minutes with an unchanged capacity make one row, and its value shows that it was not
    // compared with the 41000 of the old pack.
    ASSERT_EQ(store.capacityHistory(packs[1].id, 0).size(), 1u);
    EXPECT_EQ(store.capacityHistory(packs[1].id, 0)[0].fullCapacity, 56000u);
    EXPECT_EQ(store.capacityHistory(packs[0].id, 0)[0].fullCapacity, 41000u);
}

TEST_F(SqliteHistoryStoreTest, HostileUniqueIdsAreKeptAsTheyAre) {
    // The IDs have to survive as plain data: quotes, semicolons, percent signs, invalid UTF-8 and
    // 700 characters. The explicit length of 14 takes in the literal's closing zero byte after 13
    // characters, so an ID must be stored and read by its length and not up to the first zero.
    const std::vector<std::string> ids = {
        "'; DROP TABLE charge; --",
        "\"quoted\" 'single' `back`",
        "semi;colon;;",
        std::string("bad utf-8 \xff\xfe\xc3", 14),
        "%s%n%x",
        std::string(700, 'L'),
    };
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    std::vector<HistoryBatteryReading> readings;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        readings.push_back(readingOf(ids[i], 40000 + static_cast<std::uint32_t>(i)));
    }
    ASSERT_EQ(store.write(oneMinute(day0, readings)), HistoryWrite::Written);
    // The second write has to find the packs again by the same IDs. If one were altered on the way
    // in, it would turn up as an additional battery.
    ASSERT_EQ(store.write(oneMinute(day0 + minute, readings)), HistoryWrite::Written);
    const std::vector<HistoryBattery> packs = store.batteries();
    ASSERT_EQ(packs.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The packs come back in the order in which they were first written, so the two lists can
        // be compared by index.
        EXPECT_EQ(packs[i].uniqueId, ids[i]);
        EXPECT_EQ(store.chargeHistory(packs[i].id, 0).size(), 2u);
    }
    HistoryDatabase db(path());
    EXPECT_EQ(db.number("SELECT count(*) FROM charge"), 2 * static_cast<std::int64_t>(ids.size()));
}

// A child process that writes minute after minute until it is killed, each write one
// transaction of `batch` minutes of two packs.
pid_t startWriter(const std::string& file, std::int64_t first, int batch, int batches) {
    // The child opens its own store after the fork, because an SQLite connection must not be
    // carried over into another process. Callers close theirs first for the same reason.
    const pid_t child = ::fork();
    if (child == 0) {
        SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, nullptr);
        std::int64_t at = first;
        for (int b = 0; b < batches; ++b) {
            std::vector<HistoryMinute> minutes;
            // The time runs on from batch to batch, so the minutes of one writer have no gaps and
            // no repeats.
            for (int m = 0; m < batch; ++m, at += minute) {
                minutes.push_back(
                    HistoryMinute{at, {readingOf("A", 50000), readingOf("B", 40000)}});
            }
            // Offers the same minutes until the lock is free, so a busy moment costs time but no
            // rows.
            while (store.write(minutes) == HistoryWrite::Busy) {
                ::usleep(200);
            }
        }
        ::_exit(0);
    }
    return child;
}

TEST_F(SqliteHistoryStoreTest, TwoMonitorsWriteAtOnce) {
    {
        // Creates the file and its layout beforehand, so that the two writers compete over rows
        // and not over making the database.
        SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
        ASSERT_TRUE(store.open());
    }
    // Overlapping minutes: both write 10:00 to 10:59 of the same packs, one more beyond.
    const pid_t one = startWriter(path(), day0, 1, 120);
    // The first writer covers the minutes 0 to 119, the second 60 to 179, so 60 minutes are
    // offered by both.
    const pid_t two = startWriter(path(), day0 + 60 * minute, 1, 120);
    int status = 0;
    ASSERT_EQ(::waitpid(one, &status, 0), one);
    // The exit status shows that the child ran to its end and did not crash; whether its rows
    // arrived is checked by the count below.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(::waitpid(two, &status, 0), two);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    HistoryDatabase db(path());
    EXPECT_EQ(db.number("SELECT count(*) FROM batteries"), 2);
    // 180 different minutes of two packs make 360 rows. Without the rule of one row per pack and
    // minute there would be 480.
    EXPECT_EQ(db.number("SELECT count(*) FROM charge"), 2 * 180) << "every minute once";
    EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
}

TEST_F(SqliteHistoryStoreTest, AKillInMidTransactionLosesOnlyThatTransaction) {
    {
        SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Record, &errorLines);
        ASSERT_TRUE(store.open());
    }
    constexpr int batch = 50;
    // A transaction is 50 minutes of two packs, so 100 rows. The million batches are never meant
    // to finish: the writer has to be busy when the signal arrives.
    const pid_t writer = startWriter(path(), day0, batch, 1'000'000);
    // Killed once a few transactions are in, while it writes the next.
    for (int waited = 0; waited < 2000; ++waited) {
        HistoryDatabase peek(path());
        // Waits for 400 committed rows, four whole transactions, and gives up after 2000 rounds of
        // at least 2 ms. Giving up is noticed later, when the row count is compared with the same
        // number.
        if (peek.number("SELECT count(*) FROM charge") >= 4 * batch * 2) {
            break;
        }
        ::usleep(2000);
    }
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    // Confirms that the signal ended the child. A normal exit would mean that nothing was
    // interrupted.
    EXPECT_TRUE(WIFSIGNALED(status));

    SqliteHistoryStore again(path(), SqliteHistoryStore::Mode::Record, &errorLines);
    // Opening is where SQLite recovers what the killed process left behind in the WAL.
    ASSERT_TRUE(again.open()) << "the file opens after the kill";
    HistoryDatabase db(path());
    EXPECT_EQ(db.text("PRAGMA integrity_check"), "ok");
    const std::int64_t rows = db.number("SELECT count(*) FROM charge");
    EXPECT_GE(rows, 4 * batch * 2);
    // A remainder would mean that part of a transaction had become visible.
    EXPECT_EQ(rows % (batch * 2), 0) << "whole transactions only";
    // Counts the minutes between the first and last row: 400 rows would span the minutes 0 to 199,
    // which is 200 and half the rows. A lost transaction in the middle would make the span longer
    // than that.
    EXPECT_EQ(db.number("SELECT max(time) - min(time) FROM charge") / minute + 1, rows / 2)
        << "no gap before the last transaction";
    // A kill is no corruption, so the file must not have been put aside and replaced.
    EXPECT_TRUE(filesStartingWith(scratch.path() + "/quenvor", "history.sqlite.corrupt").empty());
}

TEST_F(SqliteHistoryStoreTest, ACorruptFileIsSetAsideAndANewOneMade) {
    struct Case {
        const char* situation;
        std::string (*damage)(const std::string& good);
    };
    // Each function turns the bytes of a good file into damaged ones: nothing of it left, less
    // than SQLite's header of 100 bytes, a valid header with half the pages missing, and a foreign
    // signature before otherwise intact content.
    const Case cases[] = {
        {"random_bytes",
         [](const std::string&) {
             // The fixed seed makes the same bytes in every run.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (char& b : bytes) {
                 b = static_cast<char>(random());
             }
             return bytes;
         }},
        {"cut_in_the_header", [](const std::string& good) { return good.substr(0, 50); }},
        {"cut_to_half", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"header_of_another_kind",
         [](const std::string& good) { return "PK\x03\x04" + good.substr(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree folder;
        const std::string file = folder.path() + "/history.sqlite";
        {
            SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, nullptr);
            // 400 minutes of four packs fill the file with enough pages for the cut to half to
            // remove real data.
            for (int m = 0; m < 400; ++m) {
                std::vector<HistoryBatteryReading> four;
                for (const char* id : {"A", "B", "C", "D"}) {
                    four.push_back(readingOf(id, 50000));
                }
                ASSERT_EQ(store.write(oneMinute(day0 + m * minute, four)), HistoryWrite::Written);
            }
        }
        // Moves everything from the WAL into the main file and empties the WAL. The damage then
        // hits all the data, and no leftover journal can supply good pages.
        HistoryDatabase(file).execute("PRAGMA wal_checkpoint(TRUNCATE)");
        const std::string damaged = c.damage(fileBytes(file));
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << damaged;
        }
        // A stream for this case alone, so the message found below cannot come from an earlier
        // one.
        std::FILE* said = std::tmpfile();
        StreamDiagnostics saidLines{said};
        SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, &saidLines);
        HistoryWrite result = store.write(oneMinute(day0 + day, {readingOf("A", 50000)}));
        // Damage can lie deeper than opening the file reveals. The second call must then succeed,
        // since by that time the bad file has been moved away.
        if (result == HistoryWrite::Busy) {  // found out while writing: a new file next time
            result = store.write(oneMinute(day0 + day, {readingOf("A", 50000)}));
        }
        EXPECT_EQ(result, HistoryWrite::Written);
        const std::vector<std::string> aside =
            filesStartingWith(folder.path(), "history.sqlite.corrupt-");
        ASSERT_FALSE(aside.empty());
        // The damaged bytes are preserved under the new name, so whatever can still be read from
        // them is not destroyed.
        EXPECT_EQ(fileBytes(folder.path() + "/" + aside[0]), damaged) << "kept as it was";
        // The one row is the minute just written; nothing of the earlier 1600 rows is carried
        // over.
        EXPECT_EQ(HistoryDatabase(file).number("SELECT count(*) FROM charge"), 1);
        const std::string text = streamText(said);
        // The message has to name the file that was put aside, or the user could not find it.
        EXPECT_NE(text.find(aside[0]), std::string::npos) << text;
        std::fclose(said);
    }
}

TEST_F(SqliteHistoryStoreTest, WhatIsNoRegularFileIsRefusedAndLeftAlone) {
    struct Case {
        const char* situation;
        void (*make)(const std::string& path, const std::string& folder);
        bool (*stillThere)(const struct stat&);
    };
    // Each case puts something other than a regular file at the path and says how to recognize it
    // afterwards. Opening a FIFO can block until another process opens its other end, so the store
    // has to look before it opens.
    const Case cases[] = {
        {"fifo", [](const std::string& p, const std::string&) { ::mkfifo(p.c_str(), 0600); },
         [](const struct stat& s) { return S_ISFIFO(s.st_mode); }},
        {"folder", [](const std::string& p, const std::string&) { ::mkdir(p.c_str(), 0700); },
         [](const struct stat& s) { return S_ISDIR(s.st_mode); }},
        {"symlink_to_a_database",
         [](const std::string& p, const std::string& folder) {
             SqliteHistoryStore elsewhere(folder + "/elsewhere.sqlite",
                                          SqliteHistoryStore::Mode::Record, nullptr);
             // Makes a valid database behind the link, so the refusal is due to the link and not
             // to a bad target.
             elsewhere.open();
             ::symlink((folder + "/elsewhere.sqlite").c_str(), p.c_str());
         },
         [](const struct stat& s) { return S_ISLNK(s.st_mode); }},
        {"dangling_symlink",
         [](const std::string& p, const std::string& folder) {
             ::symlink((folder + "/nowhere").c_str(), p.c_str());
         },
         [](const struct stat& s) { return S_ISLNK(s.st_mode); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        ScratchTree folder;
        const std::string file = folder.path() + "/history.sqlite";
        c.make(file, folder.path());
        std::FILE* said = std::tmpfile();
        StreamDiagnostics saidLines{said};
        SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, &saidLines);
        EXPECT_EQ(store.write(oneMinute(day0, {readingOf("A", 50000)})), HistoryWrite::Unavailable);
        // The second attempt is refused as well, and the count of lines below shows that it adds
        // no second message.
        EXPECT_EQ(store.write(oneMinute(day0 + minute, {readingOf("A", 50000)})),
                  HistoryWrite::Unavailable);
        struct stat after {};
        // lstat looks at the link itself; stat would follow it and report the target, or fail for
        // the dangling one.
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_TRUE(c.stillThere(after));
        // Unlike a corrupt file, the object is not renamed either: no name such as
        // history.sqlite.corrupt- may appear beside it.
        EXPECT_TRUE(filesStartingWith(folder.path(), "history.sqlite.").empty());
        // Matters for the dangling link: creating a file through it would make its target appear.
        EXPECT_EQ(::access((folder.path() + "/nowhere").c_str(), F_OK), -1) << "nothing made";
        const std::string text = streamText(said);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        std::fclose(said);
        // For this case the target can be opened, so it is checked that neither write went through
        // the link.
        if (std::string(c.situation) == "symlink_to_a_database") {
            EXPECT_EQ(HistoryDatabase(folder.path() + "/elsewhere.sqlite")
                          .number("SELECT count(*) FROM charge"),
                      0)
                << "the link's target is not written";
        }
    }
}

TEST_F(SqliteHistoryStoreTest, AFullOrReadOnlyFileSystemStopsRecordingWithOneLine) {
    struct Case {
        const char* situation;
        bool readOnly;
    };
    for (const Case c : {Case{"full", false}, Case{"read_only", true}}) {
        SCOPED_TRACE(c.situation);
        const std::string folder = scratch.path() + "/" + c.situation;
        ::mkdir(folder.c_str(), 0700);
        // The body reports by its return text: empty for success, otherwise what went wrong. That
        // text is compared outside, where the result also tells whether the mounts were possible
        // at all.
        const PrivateMountsResult result = inPrivateMounts([&]() -> std::string {
            // The small tmpfs can really be filled, or made read-only, without touching the file
            // system of the machine.
            if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=160k,mode=0700") != 0) {
                return "cannot mount a small tmpfs";
            }
            const std::string file = folder + "/quenvor/history.sqlite";
            {
                // Both cases begin with a working database. The block closes this store before the
                // mount is changed, so the next one has to open the file under the new conditions.
                SqliteHistoryStore first(file, SqliteHistoryStore::Mode::Record, nullptr);
                if (first.write(oneMinute(day0, {readingOf("A", 50000)})) !=
                    HistoryWrite::Written) {
                    return "the first minute was not written";
                }
            }
            if (c.readOnly) {
                if (const std::string failed = remountReadOnly(folder, true); !failed.empty()) {
                    return failed;
                }
            }
            std::FILE* said = std::tmpfile();
            StreamDiagnostics saidLines{said};
            SqliteHistoryStore store(file, SqliteHistoryStore::Mode::Record, &saidLines);
            HistoryWrite last = HistoryWrite::Written;
            int written = 1;
            // Writes until the first result that is not Written; the upper bound ends the loop if
            // the space should never run out.
            for (int m = 1; m < 20000 && last == HistoryWrite::Written; ++m) {
                std::vector<HistoryBatteryReading> four;
                for (const char* id : {"A", "B", "C", "D"}) {
                    four.push_back(readingOf(id, 50000));
                }
                last = store.write(oneMinute(day0 + m * minute, four));
                // Adds 1 for a successful write and 0 otherwise; the count starts at 1 for the
                // minute written by the first store.
                written += last == HistoryWrite::Written;
            }
            // Busy is not accepted here: it would ask the caller to keep trying at once, although
            // the disk stays full or read-only.
            if (last != HistoryWrite::Unavailable) {
                return "never stopped";
            }
            // Three more writes after the failure. They may not add further lines, which the count
            // that follows checks.
            for (int retry = 0; retry < 3; ++retry) {
                store.write(oneMinute(day0 + day + retry * 3600, {readingOf("A", 50000)}));
            }
            const std::string text = streamText(said);
            if (std::count(text.begin(), text.end(), '\n') != 1) {
                return "not one line: " + text;
            }
            if (text.find("tried again in an hour") == std::string::npos) {
                return "no word of the retry: " + text;
            }
            // With room to begin with, the full case has to accept some minutes before it stops.
            // The read-only case is exempt, as its very first write fails.
            if (!c.readOnly && written < 10) {
                return "stopped too early";
            }
            return "";
        });
        // GTEST_SKIP leaves the whole test, so where such mounts are not possible the second case
        // is not tried either.
        if (result.skipped) {
            GTEST_SKIP() << result.text;
        }
        EXPECT_EQ(result.text, "");
    }
}

}  // namespace
