#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/HistoryStore.h"

// The battery report's "Sleep" section: each sleep of the last sleepReportDays days (its
// start, length, and the drain of all packs together in % of their full charge per hour and
// in mW), the average of each week (Monday 00:00 UTC) over the sleeps on battery alone, and a
// sentence when that drain would empty a full charge in under two days asleep. Sleeps with a
// change of the A/C line or a gap not all asleep are listed, marked, but left out of the
// averages. now is the report's time (UTC seconds).
std::string sleepSectionHtml(const std::vector<SleepRecord>& sleeps, std::int64_t now);

inline constexpr std::int64_t sleepReportDays = 14;
// A drain above this empties a full charge in under two days asleep.
inline constexpr double highSleepDrainPercentPerHour = 100.0 / 48.0;
