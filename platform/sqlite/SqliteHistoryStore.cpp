/*
 * Keeps the battery history in one SQLite file: per-minute readings and sleeps go in, and packs,
 * curves, weekly averages, limit changes and sleeps come out. Each read or write first opens the
 * database on demand, which checks the file, brings its layout up to date and, in Record mode,
 * prepares the statements reused for the minutes. A write is one transaction, so it lands whole or
 * not at all, and a failed one is rolled back and sorted into busy, corrupt or unavailable. A
 * corrupt file met in Record mode is renamed and a new one started. The connection stays open
 * between calls until an error or the destructor closes it.
 */
#include "platform/sqlite/SqliteHistoryStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/sqlite/HistorySchema.h"

namespace {

// Weeks start on Monday 00:00 UTC; 1970-01-01 was a Thursday.
constexpr std::int64_t weekSeconds = 7 * 86400;
// Thursday plus four days is Monday. Taken off a time before the division by weekSeconds, it makes
// week boundaries fall on Mondays; added back after the multiplication, it gives the week's start.
constexpr std::int64_t firstMonday = 4 * 86400;

// Gives the pack's id whether the row is new or known: DO UPDATE returns a row through RETURNING,
// where DO NOTHING would return none for a known pack. The min and max only ever widen the seen
// span, so a minute written out of order cannot shrink it, and a design capacity of 0 leaves the
// stored one in place.
constexpr const char* upsertBatterySql =
    "INSERT INTO batteries (unique_id, manufacturer, model, serial, chemistry, design_mwh,"
    " first_seen, last_seen) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)"
    " ON CONFLICT (unique_id) DO UPDATE SET"
    " manufacturer = excluded.manufacturer, model = excluded.model, serial = excluded.serial,"
    " chemistry = CASE WHEN excluded.chemistry <> '' THEN excluded.chemistry ELSE chemistry END,"
    " design_mwh = CASE WHEN excluded.design_mwh > 0 THEN excluded.design_mwh"
    " ELSE design_mwh END,"
    " first_seen = min(first_seen, excluded.first_seen),"
    " last_seen = max(last_seen, excluded.last_seen)"
    " RETURNING id";

// A minute that has a row keeps it: a clock set back never overwrites nor doubles one.
constexpr const char* insertChargeSql =
    "INSERT INTO charge (battery_id, time, percent_tenths, remaining_mwh, rate_mw, ac)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT DO NOTHING";

// The first row of a UTC day, or a full capacity more than 0.5 % away from the pack's
// latest row (?6 is the day's start).
constexpr const char* insertCapacitySql =
    "INSERT INTO capacity (battery_id, time, full_mwh, design_mwh, cycles)"
    " SELECT ?1, ?2, ?3, ?4, ?5"
    " WHERE NOT EXISTS (SELECT 1 FROM capacity WHERE battery_id = ?1"
    "                   AND time >= ?6 AND time < ?6 + 86400)"
    " OR abs(?3 - (SELECT full_mwh FROM capacity WHERE battery_id = ?1"
    "              ORDER BY time DESC LIMIT 1)) * 200"
    "    > (SELECT full_mwh FROM capacity WHERE battery_id = ?1 ORDER BY time DESC LIMIT 1)"
    " ON CONFLICT DO NOTHING";

// A limit unlike the pack's latest row, or the pack's first. A minute that has a row keeps
// it, as the charge rows do.
constexpr const char* insertLimitSql =
    "INSERT INTO charge_limit (battery_id, time, start_percent, end_percent)"
    " SELECT ?1, ?2, ?3, ?4"
    " WHERE NOT EXISTS (SELECT 1 FROM (SELECT start_percent, end_percent FROM charge_limit"
    "                                  WHERE battery_id = ?1 ORDER BY time DESC LIMIT 1)"
    "                   WHERE start_percent = ?3 AND end_percent = ?4)"
    " ON CONFLICT DO NOTHING";

// The pack's row in effect at ?2 (the latest at or before it) and every row after it.
constexpr const char* limitHistorySql =
    "SELECT time, start_percent, end_percent FROM charge_limit"
    " WHERE battery_id = ?1 AND time >= (SELECT coalesce(max(time), ?2) FROM charge_limit"
    "                                    WHERE battery_id = ?1 AND time <= ?2)"
    " ORDER BY time";

// One range of the primary key per pack.
constexpr const char* dropOldChargeSql =
    "DELETE FROM charge WHERE battery_id IN (SELECT id FROM batteries) AND time < ?1";

// A pack first seen in a sleep gets its row; its names come with its first minute.
constexpr const char* sleepBatterySql =
    "INSERT INTO batteries (unique_id, first_seen, last_seen) VALUES (?1, ?2, ?2)"
    " ON CONFLICT (unique_id) DO UPDATE SET first_seen = min(first_seen, excluded.first_seen),"
    " last_seen = max(last_seen, excluded.last_seen)"
    " RETURNING id";

// A sleep already stored for this pack and start time keeps its first row. Parameters 1 to 15 are
// bound in a loop over an array in writeSleepBattery, so the two orders must change together.
constexpr const char* insertSleepSql =
    "INSERT INTO sleep (battery_id, start_time, resume_time, asleep_s, awake_s, ac_before,"
    " ac_after, flags, before_mwh, resume_mwh, after_mwh, full_mwh, before_tenths,"
    " resume_tenths, after_tenths, drain_mw, drain_percent_h)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)"
    " ON CONFLICT DO NOTHING";

// The order by start time puts the packs of one sleep next to each other, which sleeps() needs to
// gather them into one record. It reads the columns by position. The test ?1 = ?1 is true for the
// number bound there; it is present because forEachRow binds two parameters to every statement.
constexpr const char* sleepsSql =
    "SELECT start_time, resume_time, asleep_s, awake_s, ac_before, ac_after, flags,"
    " unique_id, before_mwh, resume_mwh, after_mwh, full_mwh, before_tenths, resume_tenths,"
    " after_tenths, drain_mw, drain_percent_h"
    " FROM sleep JOIN batteries ON batteries.id = sleep.battery_id"
    " WHERE ?1 = ?1 AND start_time >= ?2 ORDER BY start_time, battery_id";

// Bits of the flags column, joined by OR: a sleep found by the clocks during which the A/C changed
// is stored as 1 + 4 = 5. The values are in users' files, so a new flag takes a new bit and these
// stay as they are.
constexpr int sleepAcChanged = 1;
constexpr int sleepNotAllAsleep = 2;
constexpr int sleepFoundByClocks = 4;

// The connection reports extended codes, which hold the primary code in their low byte:
// SQLITE_CORRUPT_INDEX is 779, and 779 & 0xFF is 11, SQLITE_CORRUPT. Compared without the mask,
// such codes would be taken for ordinary errors.
bool isCorruption(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Another connection holds the lock, so the same work may succeed later. The mask serves as in
// isCorruption: SQLITE_BUSY_SNAPSHOT, 517, becomes 5, SQLITE_BUSY.
bool isBusy(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs SQL without results; the SQLite result code.
int execute(sqlite3* db, const char* sql) {
    // Runs each statement of a text holding several, which the layout steps rely on, and stops at
    // the first error. The message stays with the connection, where callers fetch it with
    // sqlite3_errmsg before running anything else.
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Makes the folders of path, 0700 where new; false when one cannot be made.
bool makeParentFolders(const std::string& path) {
    // The search starts after the leading slash, and only what precedes a slash is made: /a/b/c.db
    // makes /a, then /a/b, and leaves c.db alone.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        // A folder that exists is no failure and keeps its mode. On any other error errno is left
        // as mkdir set it, for the caller's message.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// Copies the value, since SQLite's pointer holds only until the statement is stepped, reset or
// finalized. NULL becomes an empty string.
std::string text(sqlite3_stmt* statement, int column) {
    // Fetched before the byte count, so that the count is that of the UTF-8 form.
    const unsigned char* value = sqlite3_column_text(statement, column);
    return value ? std::string(reinterpret_cast<const char*>(value),
                               static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                 : std::string();
}

// Clamps instead of wrapping: -1, stored for an energy the pack does not report, reads as 0 rather
// than 4294967295, and 5000000000 reads as 4294967295. NULL reads as 0.
std::uint32_t unsignedColumn(sqlite3_stmt* statement, int column) {
    const sqlite3_int64 value = sqlite3_column_int64(statement, column);
    return value < 0 ? 0u : value > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
}

// SQLITE_TRANSIENT makes SQLite take its own copy, so value need not outlive the call.
void bindText(sqlite3_stmt* statement, int index, const std::string& value) {
    sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()),
                      SQLITE_TRANSIENT);
}

// A statement's rows, each handed to row; false when it ends at an error.
template <typename Row>
bool forEachRow(sqlite3* db, const char* sql, std::int64_t batteryId, std::int64_t since, Row row) {
    // The SQL must use both ?1 and ?2: binding a parameter that a statement lacks is an error, and
    // no row would be read. A query without need of one names it in a test that is true, such as
    // ?1 = ?1.
    sqlite3_stmt* statement = nullptr;
    if (!db || sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        return false;
    }
    int code = sqlite3_bind_int64(statement, 1, batteryId);
    if (code == SQLITE_OK) {
        code = sqlite3_bind_int64(statement, 2, since);
    }
    if (code == SQLITE_OK) {
        // Rows handed out before an error are not taken back. A caller for whom part of the rows
        // would mislead has to look at the result and drop them.
        while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
            row(statement);
        }
    }
    // Reached from every path once the statement is prepared. A statement left open would keep
    // sqlite3_close from closing the connection.
    sqlite3_finalize(statement);
    return code == SQLITE_DONE;
}

}  // namespace

// Touches no file: the first read or write opens it. errors may be null; otherwise it is kept as a
// pointer and has to stay valid while the store is in use.
SqliteHistoryStore::SqliteHistoryStore(std::string path, Mode mode, Diagnostics* errors)
    : path_(std::move(path)), mode_(mode), errors_(errors) {}

SqliteHistoryStore::~SqliteHistoryStore() {
    close();
}

// Statements go first, as sqlite3_close refuses a connection that still has some. Finalizing or
// closing null does nothing, so this may run twice or after an opening that got only halfway. The
// pointers are cleared so that the next opening starts anew.
void SqliteHistoryStore::close() {
    for (sqlite3_stmt** statement :
         {&upsertBattery_, &insertCharge_, &insertCapacity_, &dropOldCharge_, &insertLimit_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

// Ends the use of the connection and keeps the reason. The reason is a std::string, so a caller's
// sqlite3_errmsg text has been copied before close() frees the connection it belongs to.
void SqliteHistoryStore::stop(const std::string& reason) {
    problem_ = reason;
    close();
    // Told once per run of failures: stopped_ stays set over repeated attempts until a write
    // succeeds, which clears it. A store opened for reading keeps the reason in problem_ without
    // telling it.
    if (!stopped_ && errors_ && mode_ == Mode::Record) {
        errors_->tell("quenvor: the battery history is not recorded: " + path_ + ": " + reason +
                      " (tried again in an hour)");
    }
    stopped_ = true;
}

// Opening for a read may wait up to two seconds for a lock. A busy file gives false here, just as
// an unusable one does; only the writes tell the two apart.
bool SqliteHistoryStore::open() {
    bool busy = false;
    return openWithin(2000, busy);
}

// With a connection already open this returns at once, so waitMs matters only when the file has to
// be opened. busy is then set to tell a file that is locked for now from one that cannot be used.
bool SqliteHistoryStore::openWithin(int waitMs, bool& busy) {
    if (db_) {
        return true;
    }
    openWaitMs_ = waitMs;
    Opened opened = tryOpen();
    // One second chance, in Record mode only: the corrupt file is renamed and tryOpen makes a new
    // one. The connection is closed before the rename, as tryOpen leaves it open when it answers
    // Corrupt. A reader renames nothing and goes on to stop.
    if (opened == Opened::Corrupt && mode_ == Mode::Record) {
        close();
        setCorruptFileAside();
        opened = tryOpen();
    }
    if (opened == Opened::Corrupt) {
        stop("the file is not a readable history database");
    }
    busy = opened == Opened::Busy;
    return opened == Opened::Yes;
}

// Each answer leaves the store in its own state. No means stop has run and the reason is kept;
// Busy means the connection is closed and no reason is set; Corrupt leaves the connection open for
// openWithin to close. With Yes the layout is the newest and, in Record mode, the statements are
// ready. A new return here has to keep to this.
SqliteHistoryStore::Opened SqliteHistoryStore::tryOpen() {
    if (path_.empty()) {
        stop("no state folder (neither XDG_STATE_HOME nor HOME is set)");
        return Opened::No;
    }
    struct stat found {};
    // lstat looks at the link itself, not at what it points to. A missing file passes only in
    // Record mode, which makes it below.
    if (::lstat(path_.c_str(), &found) == 0) {
        if (!S_ISREG(found.st_mode)) {
            stop(S_ISLNK(found.st_mode)   ? "it is a symbolic link, which is not followed"
                 : S_ISDIR(found.st_mode) ? "it is a folder, not a database file"
                                          : "it is not a regular file");
            return Opened::No;
        }
    } else if (errno != ENOENT || mode_ == Mode::Read) {
        stop(errno == ENOENT ? "there is no history yet" : std::strerror(errno));
        return Opened::No;
    }
    // SQLITE_OPEN_CREATE is left out in both modes, so SQLite does not make a file that vanishes
    // between these steps and its own opening.
    int flags = SQLITE_OPEN_NOFOLLOW;
    if (mode_ == Mode::Record) {
        if (!makeParentFolders(path_)) {
            stop(std::string("its folder cannot be made: ") + std::strerror(errno));
            return Opened::No;
        }
        // Made here rather than by SQLite, so that it is the user's alone from the start;
        // the journal files take its mode.
        const int fd =
            ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            stop(std::strerror(errno));
            return Opened::No;
        }
        // Looked at again through the descriptor, because the path may by now name something else
        // than it did at the lstat.
        struct stat made {};
        const bool regular = ::fstat(fd, &made) == 0 && S_ISREG(made.st_mode);
        // The mask drops the file type bits: 0100644 becomes 0644, which differs from 0600 and is
        // corrected. This also narrows a file that existed before with a wider mode.
        if (regular && (made.st_mode & 07777) != 0600) {
            ::fchmod(fd, 0600);
        }
        ::close(fd);
        if (!regular) {
            stop("it is not a regular file");
            return Opened::No;
        }
        flags |= SQLITE_OPEN_READWRITE;
    } else {
        // Reading asks for write access as well, since an older layout is brought up to date in
        // this mode too.
        flags |= SQLITE_OPEN_READWRITE;
    }
    int code = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    // A reader refused write access tries again read-only. SQLite may hand out a connection even
    // when opening fails, so the first one is closed before db_ is overwritten.
    if (code != SQLITE_OK && mode_ == Mode::Read) {
        close();
        code = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW,
                               nullptr);
    }
    if (code != SQLITE_OK) {
        stop(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        return Opened::No;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Opening at start-up may wait a moment for another monitor that brings the layout up
    // to date; a write never waits (see write).
    sqlite3_busy_timeout(db_, openWaitMs_);

    // Reads page 1: a file of random bytes or one cut short fails here.
    int version = -1;
    code = sqlite3_exec(
        db_, "PRAGMA user_version",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        &version, nullptr);
    // The version alone comes from the file's header; counting the schema's rows also makes SQLite
    // read the table definitions, so damage there shows now and not at the first query.
    if (code == SQLITE_OK) {
        code = execute(db_, "SELECT count(*) FROM sqlite_schema");
    }
    if (isCorruption(code)) {
        return Opened::Corrupt;
    }
    if (isBusy(code)) {
        close();
        return Opened::Busy;
    }
    if (code != SQLITE_OK) {
        stop(sqlite3_errmsg(db_));
        return Opened::No;
    }
    // A layout from a later program is left untouched. With four steps known, a file at version 5
    // is refused.
    if (version > historySchemaVersion) {
        stop("it was made by a newer Quenvor (layout version " + std::to_string(version) + ")");
        return Opened::No;
    }
    if (mode_ == Mode::Record) {
        // With the write-ahead log, readers and the one writer do not block each other. In that
        // mode synchronous NORMAL may lose the last commits at a power cut but keeps the database
        // consistent. Errors other than corrupt or busy do not end the opening.
        code = execute(db_, "PRAGMA journal_mode = WAL");
        if (code == SQLITE_OK) {
            code = execute(db_, "PRAGMA synchronous = NORMAL");
        }
        if (isCorruption(code)) {
            return Opened::Corrupt;
        }
        if (isBusy(code)) {
            close();
            return Opened::Busy;
        }
    }
    if (version < historySchemaVersion) {
        // Version 0 has no tables to read, and a reader does not set up a new history. From
        // version 1 on, a reader runs the steps that are missing.
        if (mode_ == Mode::Read && version == 0) {
            stop("there is no history yet");
            return Opened::No;
        }
        // The steps and the new version in one transaction; another monitor may have
        // brought the file up to date meanwhile, so the version is read again inside.
        code = execute(db_, "BEGIN IMMEDIATE");
        int current = -1;
        if (code == SQLITE_OK) {
            code = sqlite3_exec(
                db_, "PRAGMA user_version",
                [](void* out, int, char** values, char**) {
                    *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
                    return 0;
                },
                &current, nullptr);
        }
        // historySchemaSteps[n] leads from version n to n + 1: a file at version 2 runs the
        // entries 2 and 3 and is then marked 4. If another process finished the work first,
        // current is already 4, no step runs and the commit is empty. A current of -1, when
        // nothing was read, runs no step either.
        for (int step = current; code == SQLITE_OK && step >= 0 && step < historySchemaVersion;
             ++step) {
            code = execute(db_, historySchemaSteps[static_cast<std::size_t>(step)]);
        }
        if (code == SQLITE_OK && current < historySchemaVersion) {
            code = execute(
                db_, ("PRAGMA user_version = " + std::to_string(historySchemaVersion)).c_str());
        }
        if (code == SQLITE_OK) {
            code = execute(db_, "COMMIT");
        }
        if (code != SQLITE_OK) {
            // Copied before the ROLLBACK, which replaces the connection's message with its own.
            // The rollback undoes tables and version number together, so a half-made layout never
            // stays behind. When BEGIN itself failed there is nothing to undo, and the rollback's
            // error is ignored.
            const std::string reason = sqlite3_errmsg(db_);
            execute(db_, "ROLLBACK");
            if (isCorruption(code)) {
                return Opened::Corrupt;
            }
            if (isBusy(code)) {
                close();
                return Opened::Busy;
            }
            stop(reason);
            return Opened::No;
        }
    }
    if (mode_ == Mode::Record) {
        // From here a lock held by another process fails at once instead of waiting, and the write
        // answers Busy. A reading store keeps the wait it was opened with.
        sqlite3_busy_timeout(db_, 0);
        if (!prepareStatements()) {
            stop(sqlite3_errmsg(db_));
            return Opened::No;
        }
    }
    return Opened::Yes;
}

// Prepared once per connection and kept until close(), as they run for each minute. If one fails,
// those before it stay prepared, and the caller's stop finalizes them. A statement added here has
// to be added to the list in close() too.
bool SqliteHistoryStore::prepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsertBattery_, upsertBatterySql},   {&insertCharge_, insertChargeSql},
        {&insertCapacity_, insertCapacitySql}, {&dropOldCharge_, dropOldChargeSql},
        {&insertLimit_, insertLimitSql},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            return false;
        }
    }
    return true;
}

// The connection must be closed before this runs, or SQLite would go on using the renamed file.
// The stamp has whole seconds, so a second file within one second gets -2 after it, then -3, until
// the name is free.
void SqliteHistoryStore::setCorruptFileAside() {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string aside = path_ + ".corrupt-" + stamp;
    struct stat existing {};
    for (int n = 2; ::lstat(aside.c_str(), &existing) == 0; ++n) {
        aside = path_ + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    // The journal belongs to the old file: a new database must never replay it.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string journal = path_ + suffix;
        if (::lstat(journal.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
            ::rename(journal.c_str(), (aside + suffix).c_str());
        }
    }
    // Told only when the rename worked. Otherwise the file is still in place, and the next opening
    // meets it again.
    if (::rename(path_.c_str(), aside.c_str()) == 0 && errors_) {
        errors_->tell("quenvor: the battery history was not readable and is kept as " + aside +
                      "; a new one is started");
    }
}

// Rolls back and sorts the error. After Busy from a lock the connection and its statements stay
// open for the next write, while an error of another kind closes the store through stop. The
// statements have to be reset before this is called. The message is copied first, as the rollback
// would replace it.
HistoryWrite SqliteHistoryStore::failure(int code) {
    const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
    if (db_) {
        execute(db_, "ROLLBACK");
    }
    if (isBusy(code)) {
        return HistoryWrite::Busy;
    }
    if (isCorruption(code)) {
        // Found out while writing: set aside now, a new file at the next write.
        close();
        // Answered as Busy, not Unavailable, because the next write finds no connection, opens a
        // new file and can succeed with the same data.
        setCorruptFileAside();
        return HistoryWrite::Busy;
    }
    stop(reason);
    return HistoryWrite::Unavailable;
}

// Stores all the minutes or none. After Busy the caller may pass the same minutes again: rows that
// exist already are skipped, so a repeat does no harm.
HistoryWrite SqliteHistoryStore::write(const std::vector<HistoryMinute>& minutes) {
    if (mode_ != Mode::Record) {
        return HistoryWrite::Unavailable;
    }
    bool busy = false;
    if (!openWithin(0, busy)) {
        return busy ? HistoryWrite::Busy : HistoryWrite::Unavailable;
    }
    const HistoryWrite result = writeMinutes(minutes);
    if (result == HistoryWrite::Written) {
        // Success ends the run of failures, so a later failure is told again.
        stopped_ = false;
        problem_.clear();
    }
    return result;
}

HistoryWrite SqliteHistoryStore::writeMinutes(const std::vector<HistoryMinute>& minutes) {
    // IMMEDIATE takes the write lock at the start. A plain BEGIN would take it at the first
    // insert, and a lock held elsewhere would show only in the middle of the work.
    int code = execute(db_, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) {
        return failure(code);
    }
    for (const HistoryMinute& minute : minutes) {
        for (const HistoryBatteryReading& reading : minute.batteries) {
            if (!writeBattery(minute.minuteStart, reading)) {
                // writeBattery answers only true or false, so the cause is read from the
                // connection, before anything else runs on it.
                return failure(sqlite3_extended_errcode(db_));
            }
        }
    }
    // Old charge rows go once a day, in the same transaction.
    if (!minutes.empty()) {
        // The last minute counts as the newest, so the list is expected oldest first.
        const std::int64_t newest = minutes.back().minuteStart;
        const std::int64_t day = newest / 86400;
        if (day != retentionDay_) {
            // Rows exactly 400 days old stay: with the newest minute at the start of day 20000,
            // rows from before day 19600 are deleted.
            sqlite3_bind_int64(dropOldCharge_, 1, newest - chargeRetentionSeconds);
            code = sqlite3_step(dropOldCharge_);
            sqlite3_reset(dropOldCharge_);
            if (code != SQLITE_DONE) {
                return failure(sqlite3_extended_errcode(db_));
            }
        }
        code = execute(db_, "COMMIT");
        if (code != SQLITE_OK) {
            return failure(code);
        }
        // Noted only after the commit. Set earlier, a rollback would bring the old rows back while
        // the day already counted as done.
        retentionDay_ = day;
        return HistoryWrite::Written;
    }
    // An empty list still takes the lock and commits, so it shows whether the file can be written.
    code = execute(db_, "COMMIT");
    return code == SQLITE_OK ? HistoryWrite::Written : failure(code);
}

// Must run inside the caller's transaction. The pack's row comes first, because the other tables
// are keyed by its id. Each statement is reset right after its step: it cannot be bound again
// before that, and an unfinished one could hinder the commit.
bool SqliteHistoryStore::writeBattery(std::int64_t minuteStart,
                                      const HistoryBatteryReading& reading) {
    sqlite3_stmt* s = upsertBattery_;
    bindText(s, 1, reading.uniqueId);
    bindText(s, 2, reading.manufacturer);
    bindText(s, 3, reading.model);
    bindText(s, 4, reading.serialNumber);
    bindText(s, 5, reading.chemistry);
    // 0 stands for no reading, and the upsert then keeps the design capacity it has.
    sqlite3_bind_int64(s, 6, reading.hasCapacity ? reading.designCapacity : 0);
    sqlite3_bind_int64(s, 7, minuteStart);
    std::int64_t id = -1;
    if (sqlite3_step(s) == SQLITE_ROW) {
        id = sqlite3_column_int64(s, 0);
        sqlite3_step(s);  // runs the statement to its end
    }
    sqlite3_reset(s);
    if (id < 0) {
        return false;
    }

    if (reading.hasCharge) {
        s = insertCharge_;
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_int64(s, 2, minuteStart);
        sqlite3_bind_int(s, 3, reading.percentTenths);
        sqlite3_bind_int64(s, 4, reading.remainingCapacity);
        sqlite3_bind_int(s, 5, reading.rate);
        sqlite3_bind_int(s, 6, reading.acLineStatus);
        const int code = sqlite3_step(s);
        sqlite3_reset(s);
        // SQLITE_DONE comes both when the row was added and when the minute already had one, so a
        // repeated minute is a success.
        if (code != SQLITE_DONE) {
            return false;
        }
    }
    if (reading.hasLimit) {
        s = insertLimit_;
        // Each bind depends on the one before: parameters keep their values over a reset, so a
        // step after a failed bind could store the previous pack's numbers.
        int code = sqlite3_bind_int64(s, 1, id);
        if (code == SQLITE_OK) {
            code = sqlite3_bind_int64(s, 2, minuteStart);
        }
        if (code == SQLITE_OK) {
            code = sqlite3_bind_int64(s, 3, reading.limit.start);
        }
        if (code == SQLITE_OK) {
            code = sqlite3_bind_int64(s, 4, reading.limit.end);
        }
        if (code == SQLITE_OK) {
            code = sqlite3_step(s);
        }
        sqlite3_reset(s);
        if (code != SQLITE_DONE) {
            return false;
        }
    }
    // A full capacity of 0 gets no row; it would count as a large change from the pack's latest.
    // For real values the statement compares the difference times 200 with the latest: after 50000
    // mWh, 50250 gives 50000, which is not more, and adds no row that day, while 50251 gives 50200
    // and does.
    if (reading.hasCapacity && reading.fullCapacity > 0) {
        s = insertCapacity_;
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_int64(s, 2, minuteStart);
        sqlite3_bind_int64(s, 3, reading.fullCapacity);
        sqlite3_bind_int64(s, 4, reading.designCapacity);
        sqlite3_bind_int64(s, 5, reading.cycleCount);
        // Start of the UTC day: 172860 % 86400 is 60, so the day starts at 172800.
        sqlite3_bind_int64(s, 6, minuteStart - minuteStart % 86400);
        const int code = sqlite3_step(s);
        sqlite3_reset(s);
        if (code != SQLITE_DONE) {
            return false;
        }
    }
    return true;
}

std::vector<HistoryBattery> SqliteHistoryStore::batteries() {
    std::vector<HistoryBattery> found;
    if (!open()) {
        return found;
    }
    // Selects every pack; the two tests on ?1 and ?2 hold for the zeros and only give forEachRow
    // something to bind. The result is not looked at, so an error midway returns the packs read so
    // far.
    forEachRow(db_,
               "SELECT id, unique_id, manufacturer, model, serial, chemistry, design_mwh,"
               " first_seen, last_seen FROM batteries WHERE ?1 = ?1 AND ?2 = ?2 ORDER BY id",
               0, 0, [&](sqlite3_stmt* s) {
                   HistoryBattery battery;
                   battery.id = sqlite3_column_int64(s, 0);
                   battery.uniqueId = text(s, 1);
                   battery.manufacturer = text(s, 2);
                   battery.model = text(s, 3);
                   battery.serialNumber = text(s, 4);
                   battery.chemistry = text(s, 5);
                   battery.designCapacity = unsignedColumn(s, 6);
                   battery.firstSeen = sqlite3_column_int64(s, 7);
                   battery.lastSeen = sqlite3_column_int64(s, 8);
                   found.push_back(std::move(battery));
               });
    return found;
}

std::vector<CapacityPoint> SqliteHistoryStore::capacityHistory(std::int64_t batteryId,
                                                               std::int64_t since) {
    std::vector<CapacityPoint> points;
    if (!open()) {
        return points;
    }
    // Starts at the first row from since on. The value in force at since may lie in an earlier
    // row, which is not returned here, unlike in chargeLimitHistory.
    forEachRow(db_,
               "SELECT time, full_mwh, design_mwh, cycles FROM capacity"
               " WHERE battery_id = ?1 AND time >= ?2 ORDER BY time",
               batteryId, since, [&](sqlite3_stmt* s) {
                   points.push_back(CapacityPoint{sqlite3_column_int64(s, 0), unsignedColumn(s, 1),
                                                  unsignedColumn(s, 2), unsignedColumn(s, 3)});
               });
    return points;
}

std::vector<ChargePoint> SqliteHistoryStore::chargeHistory(std::int64_t batteryId,
                                                           std::int64_t since) {
    std::vector<ChargePoint> points;
    if (!open()) {
        return points;
    }
    forEachRow(db_,
               "SELECT time, percent_tenths, remaining_mwh, rate_mw, ac FROM charge"
               " WHERE battery_id = ?1 AND time >= ?2 ORDER BY time",
               batteryId, since, [&](sqlite3_stmt* s) {
                   points.push_back(
                       ChargePoint{sqlite3_column_int64(s, 0), sqlite3_column_int(s, 1),
                                   unsignedColumn(s, 2), sqlite3_column_int(s, 3),
                                   static_cast<std::uint8_t>(sqlite3_column_int(s, 4) & 0xFF)});
               });
    return points;
}

std::vector<WeeklyDischarge> SqliteHistoryStore::weeklyDischarge(std::int64_t batteryId,
                                                                 std::int64_t since) {
    std::vector<WeeklyDischarge> weeks;
    if (!open()) {
        return weeks;
    }
    // The column holds integers, so the division drops the part of a week: time 1000000 gives
    // (1000000 - 345600) / 604800 = 1, and the week starts at 604800 + 345600 = 950400, a Monday.
    // Only discharging minutes count, their negative rates turned positive for the mean. The count
    // says how many readings each mean rests on, and a week without any has no entry.
    const std::string sql =
        "SELECT (time - " + std::to_string(firstMonday) + ") / " + std::to_string(weekSeconds) +
        " AS week, avg(-rate_mw), count(*) FROM charge"
        " WHERE battery_id = ?1 AND time >= ?2 AND rate_mw < 0 GROUP BY week ORDER BY week";
    forEachRow(db_, sql.c_str(), batteryId, since, [&](sqlite3_stmt* s) {
        weeks.push_back(WeeklyDischarge{sqlite3_column_int64(s, 0) * weekSeconds + firstMonday,
                                        sqlite3_column_double(s, 1), sqlite3_column_int64(s, 2)});
    });
    return weeks;
}

// The first change may be older than since, as it is the limit in effect at that time. With rows
// at 100, 500 and 900, a since of 600 returns 500 and 900; a since of 50 has no row before it and
// returns all three.
std::vector<ChargeLimitChange> SqliteHistoryStore::chargeLimitHistory(std::int64_t batteryId,
                                                                      std::int64_t since) {
    std::vector<ChargeLimitChange> changes;
    if (!open()) {
        return changes;
    }
    const bool read = forEachRow(db_, limitHistorySql, batteryId, since, [&](sqlite3_stmt* s) {
        changes.push_back(ChargeLimitChange{
            sqlite3_column_int64(s, 0), ChargeLimit{unsignedColumn(s, 1), unsignedColumn(s, 2)}});
    });
    if (!read) {
        changes.clear();  // a part of the changes would draw a wrong limit
    }
    return changes;
}

// Stores one pack's part of a sleep inside the transaction of writeSleep. Both statements are
// prepared for each call and finalized here, so close() has no part in them.
bool SqliteHistoryStore::writeSleepBattery(const SleepRecord& sleep, const SleepBattery& battery) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sleepBatterySql, -1, &s, nullptr) != SQLITE_OK) {
        return false;
    }
    bindText(s, 1, battery.uniqueId);
    sqlite3_bind_int64(s, 2, sleep.start);
    std::int64_t id = -1;
    if (sqlite3_step(s) == SQLITE_ROW) {
        id = sqlite3_column_int64(s, 0);
        sqlite3_step(s);
    }
    sqlite3_finalize(s);
    if (id < 0 || sqlite3_prepare_v2(db_, insertSleepSql, -1, &s, nullptr) != SQLITE_OK) {
        return false;
    }
    const int flags = (sleep.acChanged ? sleepAcChanged : 0) |
                      (sleep.notAllAsleep ? sleepNotAllAsleep : 0) |
                      (sleep.foundByClocks ? sleepFoundByClocks : 0);
    // Without energies all three columns hold -1, since they may not be NULL. sleeps() recognises
    // such a pack by the first of them.
    const auto energy = [&](std::uint32_t mwh) {
        return battery.hasEnergy ? static_cast<std::int64_t>(mwh) : -1;
    };
    // In the order of the parameters ?1 to ?15 of insertSleepSql. A number put in or moved here
    // shifts all that follow.
    const std::int64_t numbers[] = {id,
                                    sleep.start,
                                    sleep.resumed,
                                    sleep.asleepSeconds,
                                    sleep.awakeSeconds,
                                    sleep.acBefore,
                                    sleep.acAfter,
                                    flags,
                                    energy(battery.beforeMwh),
                                    energy(battery.resumeMwh),
                                    energy(battery.afterMwh),
                                    battery.fullMwh,
                                    battery.beforeTenths,
                                    battery.resumeTenths,
                                    battery.afterTenths};
    int code = SQLITE_OK;
    int index = 1;
    for (const std::int64_t number : numbers) {
        if (code == SQLITE_OK) {
            code = sqlite3_bind_int64(s, index++, number);
        }
    }
    if (code == SQLITE_OK) {
        // NULL, not 0, for an unknown drain, so that it differs from a measured drain of nothing.
        code = battery.hasEnergy ? sqlite3_bind_double(s, 16, battery.drainMw)
                                 : sqlite3_bind_null(s, 16);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_bind_double(s, 17, battery.drainPercentPerHour);
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(s);
    }
    sqlite3_finalize(s);
    return code == SQLITE_DONE;
}

// One transaction for all packs of the sleep, so a stored sleep is never short of one because of
// an error. Passing the same sleep again after Busy is fine, as a row that exists is kept. A sleep
// without packs leaves no row but still answers Written.
HistoryWrite SqliteHistoryStore::writeSleep(const SleepRecord& sleep) {
    if (mode_ != Mode::Record) {
        return HistoryWrite::Unavailable;
    }
    bool busy = false;
    if (!openWithin(0, busy)) {
        return busy ? HistoryWrite::Busy : HistoryWrite::Unavailable;
    }
    int code = execute(db_, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) {
        return failure(code);
    }
    for (const SleepBattery& battery : sleep.batteries) {
        if (!writeSleepBattery(sleep, battery)) {
            return failure(sqlite3_extended_errcode(db_));
        }
    }
    code = execute(db_, "COMMIT");
    if (code != SQLITE_OK) {
        return failure(code);
    }
    stopped_ = false;
    problem_.clear();
    return HistoryWrite::Written;
}

// The table has one row per pack and sleep; this joins them again into one record per sleep.
std::vector<SleepRecord> SqliteHistoryStore::sleeps(std::int64_t since) {
    std::vector<SleepRecord> found;
    if (!open()) {
        return found;
    }
    const bool read = forEachRow(db_, sleepsSql, 0, since, [&](sqlite3_stmt* s) {
        const std::int64_t start = sqlite3_column_int64(s, 0);
        // Rows come sorted by start, so a start unlike the last record's begins a new sleep. The
        // fields common to the sleep are taken from its first pack's row; the rows after it add
        // only their pack.
        if (found.empty() || found.back().start != start) {
            SleepRecord sleep;
            sleep.start = start;
            sleep.resumed = sqlite3_column_int64(s, 1);
            sleep.asleepSeconds = sqlite3_column_int64(s, 2);
            sleep.awakeSeconds = sqlite3_column_int64(s, 3);
            sleep.acBefore = static_cast<std::uint8_t>(sqlite3_column_int(s, 4) & 0xFF);
            sleep.acAfter = static_cast<std::uint8_t>(sqlite3_column_int(s, 5) & 0xFF);
            const int flags = sqlite3_column_int(s, 6);
            sleep.acChanged = (flags & sleepAcChanged) != 0;
            sleep.notAllAsleep = (flags & sleepNotAllAsleep) != 0;
            sleep.foundByClocks = (flags & sleepFoundByClocks) != 0;
            found.push_back(std::move(sleep));
        }
        SleepBattery battery;
        battery.uniqueId = text(s, 7);
        // Tested on the signed value, because unsignedColumn turns the -1 into 0, which would look
        // like an empty pack.
        battery.hasEnergy = sqlite3_column_int64(s, 8) >= 0;
        battery.beforeMwh = unsignedColumn(s, 8);
        battery.resumeMwh = unsignedColumn(s, 9);
        battery.afterMwh = unsignedColumn(s, 10);
        battery.fullMwh = unsignedColumn(s, 11);
        battery.beforeTenths = sqlite3_column_int(s, 12);
        battery.resumeTenths = sqlite3_column_int(s, 13);
        battery.afterTenths = sqlite3_column_int(s, 14);
        // A NULL drain reads as 0.0, so it means something only together with hasEnergy.
        battery.drainMw = sqlite3_column_double(s, 15);
        battery.drainPercentPerHour = sqlite3_column_double(s, 16);
        found.back().batteries.push_back(std::move(battery));
    });
    if (!read) {
        // After an error the last sleep might lack some of its packs, so nothing is returned
        // rather than a part.
        found.clear();
    }
    return found;
}
