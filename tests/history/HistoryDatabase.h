/*
 * Lets a test look into and change a history database beside the store that wrote it, and supplies
 * a filled-in reading to start from. The number and text queries take the first column of the
 * first row and ignore the rest. If the database can't be opened the connection stays null, and
 * the queries and execute then report failure instead of touching it.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "platform/HistoryStore.h"

// A look into a history database from outside, as another program would: its own
// connection, plain SQL. Every query answers a number (or text); -1 when it fails.
class HistoryDatabase {
  public:
    explicit HistoryDatabase(const std::string& path) {
        // Without the create flag a missing file is an error, not a new empty database. SQLite may
        // hand back a handle even when opening fails, so it is closed here as well.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~HistoryDatabase() { sqlite3_close(db_); }
    // Two copies would close the same connection twice.
    HistoryDatabase(const HistoryDatabase&) = delete;
    HistoryDatabase& operator=(const HistoryDatabase&) = delete;

    bool isOpen() const { return db_ != nullptr; }

    // An SQL NULL reads as 0, while a query without a row gives -1.
    std::int64_t number(const std::string& sql) {
        std::int64_t value = -1;
        sqlite3_stmt* statement = nullptr;
        if (db_ && sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            value = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        return value;
    }

    // "(none)" means no row or a failed query; a NULL or empty value gives "".
    std::string text(const std::string& sql) {
        std::string value = "(none)";
        sqlite3_stmt* statement = nullptr;
        if (db_ && sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // Taken with its byte length, so text with a zero byte inside comes back whole. The
            // pointer is null for NULL and for zero length.
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, 0));
            value.assign(bytes ? bytes : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
        return value;
    }

    // Returns SQLite's result code, SQLITE_OK on success.
    int execute(const std::string& sql) {
        return db_ ? sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) : SQLITE_ERROR;
    }

  private:
    sqlite3* db_ = nullptr;
};

// A battery reading with every value, for a test to change what it shows.
inline HistoryBatteryReading readingOf(const std::string& uniqueId, std::uint32_t full,
                                       std::int32_t percentTenths = 500,
                                       std::int32_t rateMw = -9000) {
    HistoryBatteryReading reading;
    reading.uniqueId = uniqueId;
    reading.manufacturer = "SMP";
    reading.model = "5B10W13930";
    reading.serialNumber = "1234";
    reading.chemistry = "LION";
    reading.hasCapacity = true;
    reading.designCapacity = 57000;
    reading.fullCapacity = full;
    reading.cycleCount = 120;
    reading.hasCharge = true;
    reading.percentTenths = percentTenths;
    // Half of full, which agrees with the default 500 tenths (50 %). It doesn't follow
    // percentTenths when a test passes another value.
    reading.remainingCapacity = full / 2;
    reading.rate = rateMw;
    reading.acLineStatus = 0;
    return reading;
}
