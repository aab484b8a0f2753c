#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Diagnostics.h"
#include "platform/HistoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

// The history in an SQLite database file (WAL journal, mode 0600, its layout version in
// PRAGMA user_version). Opened on first use and again after every failure, so that the
// caller's retries are retries of the open too.
//
// What is at the path decides: nothing, and the file and its folders (0700) are made; a
// regular file that SQLite finds corrupt is renamed aside as PATH.corrupt-YYYYMMDD-HHMMSS
// (its journal with it) and a new one is made; anything else (a folder, a FIFO, a
// symlink, a file of a newer layout) is refused and left alone. Each stop is said once on
// errors, until the store works again.
class SqliteHistoryStore : public HistoryStore {
  public:
    enum class Mode {
        Record,  // the monitor: creates what is missing
        Read     // a reader: never creates the file
    };

    explicit SqliteHistoryStore(std::string path, Mode mode = Mode::Record,
                                Diagnostics* errors = nullptr);
    ~SqliteHistoryStore() override;

    SqliteHistoryStore(const SqliteHistoryStore&) = delete;
    SqliteHistoryStore& operator=(const SqliteHistoryStore&) = delete;

    HistoryWrite write(const std::vector<HistoryMinute>& minutes) override;
    std::vector<HistoryBattery> batteries() override;
    std::vector<CapacityPoint> capacityHistory(std::int64_t batteryId, std::int64_t since) override;
    std::vector<ChargePoint> chargeHistory(std::int64_t batteryId, std::int64_t since) override;
    std::vector<WeeklyDischarge> weeklyDischarge(std::int64_t batteryId,
                                                 std::int64_t since) override;
    std::vector<ChargeLimitChange> chargeLimitHistory(std::int64_t batteryId,
                                                      std::int64_t since) override;
    HistoryWrite writeSleep(const SleepRecord& sleep) override;
    std::vector<SleepRecord> sleeps(std::int64_t since) override;

    // Opens the database now, waiting up to 2 s for another monitor that brings its layout
    // up to date; false when it cannot be had (said on errors). Writes open it themselves
    // when it is not open, without waiting.
    bool open();
    // Why the last open or write failed, for a reader's message; empty when none did.
    const std::string& problem() const { return problem_; }

  private:
    enum class Opened { Yes, Corrupt, Busy, No };
    Opened tryOpen();
    // open() with a wait for other writers of at most waitMs; busy tells when another
    // writer was the reason it failed (nothing is said then).
    bool openWithin(int waitMs, bool& busy);
    bool prepareStatements();
    void close();
    void setCorruptFileAside();
    void stop(const std::string& reason);
    HistoryWrite writeMinutes(const std::vector<HistoryMinute>& minutes);
    bool writeBattery(std::int64_t minuteStart, const HistoryBatteryReading& reading);
    HistoryWrite failure(int code);
    bool writeSleepBattery(const SleepRecord& sleep, const SleepBattery& battery);

    std::string path_;
    Mode mode_;
    Diagnostics* errors_;  // standard error; null: nowhere
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsertBattery_ = nullptr;
    sqlite3_stmt* insertCharge_ = nullptr;
    sqlite3_stmt* insertCapacity_ = nullptr;
    sqlite3_stmt* dropOldCharge_ = nullptr;
    sqlite3_stmt* insertLimit_ = nullptr;
    int openWaitMs_ = 0;
    std::int64_t retentionDay_ = -1;  // the UTC day of the last drop of old charge rows
    bool stopped_ = false;            // the stop is said; quiet until a write succeeds
    std::string problem_;
};
