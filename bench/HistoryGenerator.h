#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/HistoryStore.h"

// Made-up history of a laptop's packs, written through a HistoryStore as the recorder
// writes it: a row per pack and minute while the laptop is awake, the capacity of every
// minute (so that the store keeps its daily rows), a wear that is a straight line plus a
// small deterministic noise, and nights and every seventh day asleep (no rows): each sleep
// off the charger, its drain (sleepDrainMw) written as a sleep of the store.
struct GeneratedPack {
    std::string uniqueId;
    std::string manufacturer;
    std::string model;
    std::string serialNumber;
    std::uint32_t designCapacity = 57000;  // mWh
    double startHealth = 0.98;             // full / design at the start
    double wearPerYear = 0.08;             // design's fraction lost in 365 days
    double noise = 0.001;                  // the full capacity's noise, fraction of design
    std::int32_t dischargeMw = 9000;       // while on battery
    std::int32_t sleepDrainMw = 300;       // while asleep
    // The charge limit in effect on the pack's last limitDays days, off before them; charging
    // stops at its end. 0 days: the pack's thresholds are never read.
    ChargeLimit limit;
    int limitDays = 0;
};

struct HistoryGeneration {
    std::int64_t start = 0;  // UTC seconds, a day's start
    int days = 365;
    std::vector<GeneratedPack> packs;
    bool chargeRows = true;  // false: one reading a day, capacity only
    bool sleeps = true;      // nights 00:00 to 06:00 and every seventh day asleep
};

// Two packs over a year that ends at end (UTC seconds): one in the laptop, one in a
// second bay, the second wearing faster.
HistoryGeneration yearOfTwoPacks(std::int64_t end);

// The full capacity of pack at time (mWh), as the generation writes it.
std::uint32_t generatedFullCapacity(const HistoryGeneration& generation, const GeneratedPack& pack,
                                    std::int64_t time);

// Writes the generation into store, one transaction per day; false when a write fails.
bool generateHistory(HistoryStore& store, const HistoryGeneration& generation);
