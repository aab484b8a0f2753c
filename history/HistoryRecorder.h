#pragma once

#include <cstdint>
#include <vector>

#include "platform/HistoryStore.h"
#include "platform/SystemPowerStatus.h"

class BatterySlotSet;

// The history recorder: the readings of the batteries, whoever takes them (the run's tick,
// the background reading), become rows of the history store, one per battery and UTC
// minute. The first reading of a minute is kept in memory (a tick within it costs a
// comparison), with the charge limit in effect of each pack whose thresholds can be read
// (matched by unique ID; read once a minute, the store keeps only its changes); once the
// minute turns, every finished minute goes to the store in one transaction. A busy store keeps
// them for the next minute, up to pendingMinutesBound (the oldest go first); a store that
// cannot be written is left alone for an hour. Without a store in the ports, nothing.
void recordChargeReading(const SystemPowerStatus& power, const BatterySlotSet& slots);

// Writes every pending minute, the present one too (the program's end).
void flushChargeHistory();

inline constexpr std::size_t pendingMinutesBound = 60;
inline constexpr std::uint32_t historyRetryMs = 3600 * 1000;

// The recorder's state, one record for the process.
struct HistoryRecorderState {
    std::vector<HistoryMinute> pending;  // oldest first; the last is the present minute
    bool waiting = false;                // the store failed; no write before the hour is up
    std::int32_t failedAtMs = 0;         // run clock of that failure
};

extern HistoryRecorderState historyRecorder;

// One slot of a set as the history keeps it; false for a slot without a unique ID.
bool historyReading(const SystemPowerStatus& power, const BatterySlotSet& slots, int slot,
                    HistoryBatteryReading& reading);
