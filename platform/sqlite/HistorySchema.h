#pragma once

#include <array>

// The history database's layout, one step per version: a database at version N (its
// PRAGMA user_version) is brought to the newest by running the steps after N in order.
// Version 0 is an empty file. The steps are never changed once released; a change of
// layout is a new step.
//
// batteries: one row per physical pack, keyed by its unique ID.
// capacity:  per pack, full-charge and design capacity (mWh) and cycle count; at most one
//            row per pack and day, and one whenever the full capacity moves by more than
//            0.5 %. Kept for ever.
// charge:    per pack and minute (time: UTC seconds of the minute's start), the charge in
//            tenths of a percent, the remaining capacity (mWh), the rate (mW, negative while
//            discharging) and the A/C line state (0 off, 1 on, 255 unknown). Kept 400 days.
// charge_limit: per pack, a row whenever the charge limit in effect differs from the pack's
//            latest row (time: UTC seconds of the minute it was first seen in), its start
//            and end thresholds in percent (0/100: off). Kept for ever: a few rows a year.
inline constexpr std::array<const char*, 3> historySchemaSteps = {
    // 1: the three tables.
    "CREATE TABLE batteries ("
    " id INTEGER PRIMARY KEY,"
    " unique_id TEXT NOT NULL UNIQUE,"
    " chemistry TEXT NOT NULL DEFAULT '',"
    " design_mwh INTEGER NOT NULL DEFAULT 0,"
    " first_seen INTEGER NOT NULL,"
    " last_seen INTEGER NOT NULL);"
    "CREATE TABLE capacity ("
    " battery_id INTEGER NOT NULL,"
    " time INTEGER NOT NULL,"
    " full_mwh INTEGER NOT NULL,"
    " design_mwh INTEGER NOT NULL,"
    " cycles INTEGER NOT NULL,"
    " PRIMARY KEY (battery_id, time)) WITHOUT ROWID;"
    "CREATE TABLE charge ("
    " battery_id INTEGER NOT NULL,"
    " time INTEGER NOT NULL,"
    " percent_tenths INTEGER NOT NULL,"
    " remaining_mwh INTEGER NOT NULL,"
    " rate_mw INTEGER NOT NULL,"
    " ac INTEGER NOT NULL,"
    " PRIMARY KEY (battery_id, time)) WITHOUT ROWID;",
    // 2: the pack's names, for the report's identity line.
    "ALTER TABLE batteries ADD COLUMN manufacturer TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE batteries ADD COLUMN model TEXT NOT NULL DEFAULT '';"
    "ALTER TABLE batteries ADD COLUMN serial TEXT NOT NULL DEFAULT '';",
    // 3: the changes of the charge limit.
    "CREATE TABLE charge_limit ("
    " battery_id INTEGER NOT NULL,"
    " time INTEGER NOT NULL,"
    " start_percent INTEGER NOT NULL,"
    " end_percent INTEGER NOT NULL,"
    " PRIMARY KEY (battery_id, time)) WITHOUT ROWID;",
};

inline constexpr int historySchemaVersion = static_cast<int>(historySchemaSteps.size());

// Charge rows older than this are dropped.
inline constexpr long long chargeRetentionSeconds = 400LL * 86400;
