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
// sleep:     per pack and sleep, the UTC seconds of the readings before and after it, the
//            seconds asleep (BOOTTIME's gain over MONOTONIC) and awake between them, the
//            A/C line before and after, flags (1 the A/C changed, 2 the gap was not all
//            sleep, 4 found by the clocks without the power manager), the energies in mWh
//            before, at the resume and at the re-read after it (-1: the pack reports a
//            percent only), the full capacity (mWh, 0 unknown), the same three charges in
//            tenths of a percent, and the drain: mW (NULL without energies) and % per hour.
//            Kept for ever: a few rows a day.
inline constexpr std::array<const char*, 4> historySchemaSteps = {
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
    // 4: the sleeps and their drain.
    "CREATE TABLE sleep ("
    " battery_id INTEGER NOT NULL,"
    " start_time INTEGER NOT NULL,"
    " resume_time INTEGER NOT NULL,"
    " asleep_s INTEGER NOT NULL,"
    " awake_s INTEGER NOT NULL,"
    " ac_before INTEGER NOT NULL,"
    " ac_after INTEGER NOT NULL,"
    " flags INTEGER NOT NULL,"
    " before_mwh INTEGER NOT NULL,"
    " resume_mwh INTEGER NOT NULL,"
    " after_mwh INTEGER NOT NULL,"
    " full_mwh INTEGER NOT NULL,"
    " before_tenths INTEGER NOT NULL,"
    " resume_tenths INTEGER NOT NULL,"
    " after_tenths INTEGER NOT NULL,"
    " drain_mw REAL,"
    " drain_percent_h REAL NOT NULL,"
    " PRIMARY KEY (battery_id, start_time)) WITHOUT ROWID;",
};

inline constexpr int historySchemaVersion = static_cast<int>(historySchemaSteps.size());

// Charge rows older than this are dropped.
inline constexpr long long chargeRetentionSeconds = 400LL * 86400;
