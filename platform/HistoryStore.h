#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ChargeLimits.h"

// The battery history that lasts across runs: a per-user database of the packs seen, their
// capacity over the months and their charge minute by minute. Times are UTC seconds since
// 1970; capacities in mWh, rates in mW (negative while discharging), as the battery records
// carry them.

// One battery at one minute, as the recorder hands it over.
struct HistoryBatteryReading {
    std::string uniqueId;  // the pack's unique ID, any bytes: the key of a physical pack
    std::string manufacturer;
    std::string model;
    std::string serialNumber;
    std::string chemistry;                // the four-character code, without trailing zeros
    bool hasCapacity = false;             // the three values below were read
    std::uint32_t designCapacity = 0;     // mWh
    std::uint32_t fullCapacity = 0;       // mWh: the full-charge capacity now
    std::uint32_t cycleCount = 0;         // 0 when the battery does not count them
    bool hasCharge = false;               // the four values below were read
    std::int32_t percentTenths = 0;       // charge in tenths of a percent, 0 to 1000
    std::uint32_t remainingCapacity = 0;  // mWh
    std::int32_t rate = 0;                // mW, negative while discharging
    std::uint8_t acLineStatus = 255;      // 0 offline, 1 online, 255 unknown
    bool hasLimit = false;                // the pack's thresholds could be read: limit holds
    ChargeLimit limit;                    // the charge limit in effect, percent
};

// The readings of one minute: at most one row per battery and minute is kept.
struct HistoryMinute {
    std::int64_t minuteStart = 0;  // UTC seconds, a multiple of 60
    std::vector<HistoryBatteryReading> batteries;
};

enum class HistoryWrite {
    Written,     // every minute is in the database
    Busy,        // another writer holds the database: nothing written, try again later
    Unavailable  // the database cannot be written (the store has said why, once)
};

// A pack the history knows.
struct HistoryBattery {
    std::int64_t id = 0;  // the database's own number for it
    std::string uniqueId;
    std::string manufacturer;
    std::string model;
    std::string serialNumber;
    std::string chemistry;
    std::uint32_t designCapacity = 0;  // mWh, 0 unknown
    std::int64_t firstSeen = 0;        // UTC seconds
    std::int64_t lastSeen = 0;
};

struct CapacityPoint {
    std::int64_t time = 0;             // UTC seconds
    std::uint32_t fullCapacity = 0;    // mWh
    std::uint32_t designCapacity = 0;  // mWh
    std::uint32_t cycleCount = 0;
};

struct ChargePoint {
    std::int64_t time = 0;  // UTC seconds, a minute's start
    std::int32_t percentTenths = 0;
    std::uint32_t remainingCapacity = 0;  // mWh
    std::int32_t rate = 0;                // mW, negative while discharging
    std::uint8_t acLineStatus = 255;
};

// A charge limit that came into effect for a pack (or was the first one seen).
struct ChargeLimitChange {
    std::int64_t time = 0;  // UTC seconds of the minute it was first seen in
    ChargeLimit limit;      // percent
};

// The average discharge of one week: the minutes in which the battery discharged.
struct WeeklyDischarge {
    std::int64_t weekStart = 0;       // UTC seconds of the week's Monday, 00:00
    double averageDischargeMw = 0.0;  // positive
    std::int64_t minutes = 0;
};

// One battery across one sleep. Energies in mWh as the battery records carry them (0 and
// hasEnergy false for a pack that reports a percent only); charge in tenths of a percent.
struct SleepBattery {
    std::string uniqueId;
    bool hasEnergy = false;
    std::uint32_t beforeMwh = 0;  // the reading before the sleep
    std::uint32_t resumeMwh = 0;  // the first reading after it (may still be the old value)
    std::uint32_t afterMwh = 0;   // the re-read a few seconds later: the drain's end
    std::uint32_t fullMwh = 0;    // full-charge capacity, 0 unknown
    std::int32_t beforeTenths = 0;
    std::int32_t resumeTenths = 0;
    std::int32_t afterTenths = 0;
    double drainMw = 0.0;              // energy used per hour asleep; 0 without energies
    double drainPercentPerHour = 0.0;  // of the full charge (the percent where that is all)
};

// One sleep of the machine: from the last reading before it to the re-read after it.
struct SleepRecord {
    std::int64_t start = 0;          // UTC seconds of the reading before the sleep
    std::int64_t resumed = 0;        // UTC seconds of the first reading after it
    std::int64_t asleepSeconds = 0;  // BOOTTIME's gain over MONOTONIC: the time asleep
    std::int64_t awakeSeconds = 0;   // MONOTONIC's gain: awake between the two readings
    std::uint8_t acBefore = 255;     // 0 offline, 1 online, 255 unknown
    std::uint8_t acAfter = 255;
    bool acChanged = false;      // the charger was put in or out: no drain of a sleep alone
    bool notAllAsleep = false;   // the gap between the readings was not all sleep
    bool foundByClocks = false;  // no word of the power manager: found by the clocks' gap
    std::vector<SleepBattery> batteries;
};

class HistoryStore {
  public:
    virtual ~HistoryStore() = default;

    // Writes the minutes in one transaction. Rows of a battery and minute (or day of
    // capacity) that exist stay as they are. A reading's limit is kept only when it differs
    // from the pack's latest one kept (the first one is a change too). Never waits for
    // another writer.
    virtual HistoryWrite write(const std::vector<HistoryMinute>& minutes) = 0;

    // Reading, for the report: empty when there is nothing or the database cannot be read.
    virtual std::vector<HistoryBattery> batteries() = 0;
    virtual std::vector<CapacityPoint> capacityHistory(std::int64_t batteryId,
                                                       std::int64_t since) = 0;
    virtual std::vector<ChargePoint> chargeHistory(std::int64_t batteryId, std::int64_t since) = 0;
    virtual std::vector<WeeklyDischarge> weeklyDischarge(std::int64_t batteryId,
                                                         std::int64_t since) = 0;
    // The limit in effect at since (its change may be older) and every change after it,
    // oldest first.
    virtual std::vector<ChargeLimitChange> chargeLimitHistory(std::int64_t batteryId,
                                                              std::int64_t since) = 0;

    // Writes one sleep, a row per battery (a sleep with that start kept already stays).
    virtual HistoryWrite writeSleep(const SleepRecord& sleep) = 0;
    // The sleeps that started at or after since, oldest first.
    virtual std::vector<SleepRecord> sleeps(std::int64_t since) = 0;
};
