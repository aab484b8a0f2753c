// The battery history's costs, each beside its floor: a minute's write of four packs beside
// the bare inserts of the same charge rows; the sample tick with the history recording
// beside the same tick without it; the report and the listing of a generated year, and
// that year's size on disk.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "HistoryGenerator.h"
#include "fakes/FakeBatteryDriver.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDesktopNotifier.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeSharedMemory.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeSystemPower.h"
#include "history/HistoryRecorder.h"
#include "monitor/DisplayHooks.h"
#include "monitor/MonitorState.h"
#include "monitor/SampleTick.h"
#include "platform/Ports.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "storage/Settings.h"
#include "support/ReportingBattery.h"
#include "tools/quenvor-status/BatteryReport.h"
#include "tools/quenvor-status/HistoryListing.h"

namespace {

// A whole multiple of 60, and of 86400, so start and each start + 60 * n begin a minute.
// BM_SampleTick relies on this: its ticks at start + 10 to start + 50 share a minute, and the
// sixth, at start + 60, begins the next.
constexpr std::int64_t start = 1'767'225'600;  // 2026-01-01 UTC

// mkdtemp writes the folder's name over the X's, so pattern has to be a writable array. The
// pointer it returns leads into that array, and the copy into the returned string is made before
// the array goes. When no folder can be made, the database lands in /tmp itself.
std::string scratchFolder() {
    char pattern[] = "/tmp/quenvor-history-bench-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    return made ? made : "/tmp";
}

// SQLite keeps a WAL database's log and its shared index beside it under these suffixes, so they
// go with it. The result of unlink is ignored: a file that is not there is no error.
void removeDatabase(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        ::unlink((path + suffix).c_str());
    }
}

// The charge values are the same for each pack, and the same as the constants in the floor's
// INSERT (620, 32000, -9000, 0). Change them in both places, or the two benchmarks no longer write
// equal rows.
HistoryMinute fourPacks(std::int64_t at) {
    HistoryMinute minute{at, {}};
    for (int p = 0; p < 4; ++p) {
        HistoryBatteryReading reading;
        reading.uniqueId = "PACK-" + std::to_string(p);
        reading.manufacturer = "SMP";
        reading.model = "5B10W13930";
        reading.serialNumber = std::to_string(1000 + p);
        reading.chemistry = "LION";
        reading.hasCapacity = true;
        reading.designCapacity = 57000;
        reading.fullCapacity = 52000;
        reading.cycleCount = 120;
        reading.hasCharge = true;
        reading.percentTenths = 620;
        reading.remainingCapacity = 32000;
        reading.rate = -9000;
        reading.acLineStatus = 0;
        minute.batteries.push_back(reading);
    }
    return minute;
}

void BM_MinuteOfFourPacks(benchmark::State& state) {
    const std::string path = scratchFolder() + "/history.sqlite";
    SqliteHistoryStore store(path);
    std::int64_t at = start;
    // Built once, outside the timed loop: only the minute's time changes between iterations, so
    // making the readings' strings is not measured.
    std::vector<HistoryMinute> minutes{fourPacks(at)};
    for (auto _ : state) {
        // The right-hand assignment runs first, so the first minute written is start + 60 and each
        // iteration writes a minute of its own.
        minutes[0].minuteStart = at += 60;
        if (store.write(minutes) != HistoryWrite::Written) {
            state.SkipWithError("not written");
            // SkipWithError does not leave a range-based loop by itself; without the break the
            // remaining iterations would still run.
            break;
        }
    }
    removeDatabase(path);
}
BENCHMARK(BM_MinuteOfFourPacks)->Unit(benchmark::kMicrosecond);

// The floor: the same four charge rows by bare prepared inserts in one transaction.
void BM_MinuteOfFourPacksFloor(benchmark::State& state) {
    const std::string path = scratchFolder() + "/floor.sqlite";
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // With WAL and synchronous = NORMAL a commit appends to the log without syncing it each time.
    // WITHOUT ROWID keeps the rows in the primary key's own tree, so a row costs one tree insert,
    // not two.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE charge (battery_id INTEGER NOT NULL, time INTEGER NOT NULL,"
                 " percent_tenths INTEGER NOT NULL, remaining_mwh INTEGER NOT NULL,"
                 " rate_mw INTEGER NOT NULL, ac INTEGER NOT NULL,"
                 " PRIMARY KEY (battery_id, time)) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    // Prepared once, so that parsing the SQL stays out of the timing. Only the battery and the
    // time are bound; the -1 tells SQLite to read the text up to its terminating zero.
    sqlite3_prepare_v2(db, "INSERT INTO charge VALUES (?1, ?2, 620, 32000, -9000, 0)", -1, &insert,
                       nullptr);
    std::int64_t at = start;
    for (auto _ : state) {
        // The time has to move on each iteration: the same battery and time again would break the
        // primary key and insert nothing.
        at += 60;
        // Without a transaction around them, each of the four inserts would commit on its own and
        // the floor would pay for four commits.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int p = 1; p <= 4; ++p) {
            sqlite3_bind_int(insert, 1, p);
            sqlite3_bind_int64(insert, 2, at);
            sqlite3_step(insert);
            // A statement that has been stepped must be reset before it can be bound and run
            // again.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The statement goes before the connection: sqlite3_close refuses to close while a prepared
    // statement is left.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    removeDatabase(path);
}
BENCHMARK(BM_MinuteOfFourPacksFloor)->Unit(benchmark::kMicrosecond);

// The sample tick on fakes of four reporting batteries: 0 without the history; 1 recording,
// every tick within one minute (what a tick pays that does not end a minute); 2 recording,
// one tick every 10 s (the default sample time), so that every sixth tick writes a minute.
void BM_SampleTick(benchmark::State& state) {
    FakeBatteryDriver driver;
    driver.interfaces = {reportingBattery(), reportingBattery(u"LGC"), reportingBattery(u"SNY"),
                         reportingBattery(u"PAN")};
    // Gives the batteries the ids PACK-0 to PACK-3, so that the four can be told apart. The sum
    // u'0' + p is an int, hence the cast back to a character.
    for (int p = 0; p < 4; ++p) {
        driver.interfaces[static_cast<std::size_t>(p)].setText(
            BatteryInformationLevel::BatteryUniqueID,
            std::u16string(u"PACK-") + static_cast<char16_t>(u'0' + p));
    }
    FakeSystemPower power;
    power.status = {0, 1, 62, 0, 7200, 0xFFFFFFFF};
    FakeClock clock;
    FakeMessageBoxes boxes;
    FakeSound sound;
    FakeSharedMemory memory;
    FakeDesktopNotifier notifier;
    // Google Benchmark may call this function several times for one argument, with other iteration
    // counts, so the global ports, recorder and monitor state are set up afresh on each call.
    ports = Ports{};
    ports.batteryDriver = &driver;
    ports.systemPower = &power;
    ports.clock = &clock;
    ports.messageBoxes = &boxes;
    ports.sound = &sound;
    ports.sharedMemory = &memory;
    ports.desktopNotifier = &notifier;
    displayHooks = silentDisplayHooks();
    // Auto-logging would rewrite the log file after a sample; with it off, the arguments differ by
    // the history alone.
    settings.record.autoLog = 0;
    const std::string path = scratchFolder() + "/history.sqlite";
    SqliteHistoryStore store(path);
    // For argument 0 the history port stays as the fresh Ports left it, and the store is never
    // opened.
    if (state.range(0) >= 1) {
        store.open();
        ports.historyStore = &store;
    }
    historyRecorder = HistoryRecorderState{};
    monitorState.runSlotSet = std::make_unique<BatterySlotSet>(1);
    monitorState.runState = Running;
    monitorState.startPercent = 70;
    clock.utcNow = start;
    for (auto _ : state) {
        // For argument 1 the clock stands still at start. For argument 2 the cost of writing a
        // minute is spread over six ticks in the reported mean.
        clock.utcNow += state.range(0) == 2 ? 10 : 0;
        sampleTick(1);
    }
    // ports points to this function's locals, so it must be emptied before they go out of scope.
    // The slot set and the recorder's state, which were used with those ports, are cleared first.
    monitorState.runSlotSet.reset();
    historyRecorder = HistoryRecorderState{};
    ports = Ports{};
    removeDatabase(path);
}
BENCHMARK(BM_SampleTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A generated year, made once: two packs, and one.
struct Year {
    std::string twoPacks;
    std::string onePack;
    std::int64_t end = 0;
};

// The static is filled on the first call and shared by both benchmarks below. They call this
// before their timed loops, so the generation is not measured.
const Year& generatedYear() {
    static Year year = [] {
        Year made;
        const std::string folder = scratchFolder();
        made.end = static_cast<std::int64_t>(std::time(nullptr));
        made.twoPacks = folder + "/two.sqlite";
        made.onePack = folder + "/one.sqlite";
        HistoryGeneration generation = yearOfTwoPacks(made.end);
        {
            // The inner scope ends the store's life as soon as the year is written, before a
            // benchmark opens the same file for reading.
            SqliteHistoryStore store(made.twoPacks);
            generateHistory(store, generation);
        }
        // Keeps the first pack only. Each pack's readings depend on its own values and the time,
        // so this pack has the same history in both databases.
        generation.packs.resize(1);
        {
            SqliteHistoryStore store(made.onePack);
            generateHistory(store, generation);
        }
        return made;
    }();
    return year;
}

// The -wal file counts too, since committed rows may still be there and not yet in the main file.
// A file that cannot be found adds nothing.
double fileBytes(const std::string& path) {
    double bytes = 0;
    for (const char* suffix : {"", "-wal"}) {
        struct stat file {};
        if (::stat((path + suffix).c_str(), &file) == 0) {
            bytes += static_cast<double>(file.st_size);
        }
    }
    return bytes;
}

void BM_ReportOfAYearOfTwoPacks(benchmark::State& state) {
    const Year& year = generatedYear();
    SqliteHistoryStore store(year.twoPacks, SqliteHistoryStore::Mode::Read, nullptr);
    std::size_t size = 0;
    for (auto _ : state) {
        // The whole report is built anew in each iteration; its size is kept for the counter
        // below.
        size = batteryReportHtml(store, year.end, year.twoPacks).size();
    }
    // Decimal units: 25,000,000 bytes are shown as 25 MB.
    state.counters["database_MB"] = fileBytes(year.twoPacks) / 1e6;
    state.counters["report_kB"] = static_cast<double>(size) / 1e3;
}
BENCHMARK(BM_ReportOfAYearOfTwoPacks)->Unit(benchmark::kMillisecond);

void BM_HistoryOfOnePackOverAYear(benchmark::State& state) {
    const Year& year = generatedYear();
    SqliteHistoryStore store(year.onePack, SqliteHistoryStore::Mode::Read, nullptr);
    // The listing is formatted in full, but no disk or terminal adds its own cost.
    std::FILE* out = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        printHistory(store, ListingFormat::Text, 0, out);
    }
    std::fclose(out);
}
BENCHMARK(BM_HistoryOfOnePackOverAYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
