#pragma once

#include <cstdint>
#include <memory>

#include "battery/BatterySlotSet.h"
#include "platform/Clock.h"
#include "platform/SystemPowerStatus.h"
#include "platform/WindowHandle.h"

enum RunState : std::int32_t {
    Running = 1,
    Stopped = 2,
};

// The last 1000 samples. An entry is present exactly when its historyPercent is not -1;
// the newest is at historyNext - 1 (modulo 1000), and once the ring is full the entry at
// historyNext is the oldest.
struct SampleHistory {
    static constexpr int capacity = 1000;

    // The log file's line of an entry as it was last written, with the values it was made
    // from: a rewrite formats only the entries whose values changed since.
    struct LogLine {
        std::int32_t percent;
        SystemTime time;
        std::int32_t remainingSecs;
        float totalLifeHours;
        std::uint8_t length;  // 0: not made yet
        char text[127];
    };

    std::int32_t historyPercent[capacity];        // 0 to 100, -1 empty
    SystemTime historyTime[capacity];             // local time of the sample
    std::int32_t historyRemainingSecs[capacity];  // seconds, -1 unknown
    float historyTotalLifeHours[capacity];        // hours
    std::int32_t historyNext;                     // 0 to 999
    LogLine historyLogLine[capacity];             // kept by the log (storage/LogFile)
};

// What was known of a battery slot when the last run started.
struct SlotDescription {
    static constexpr int textBytes = 50;  // 49 bytes of UTF-8 and the terminating zero

    char uniqueIdText[textBytes];  // "N/A" when the battery has no unique ID
    char manufacturerText[textBytes];
    char chemistryText[textBytes];
    float voltage;  // volts at the start; -1 not reported; 0 the slot has no description
};

// The one state of the sampling engine.
struct MonitorState {
    RunState runState;
    std::unique_ptr<BatterySlotSet> runSlotSet;  // held exactly while a run is in progress
    std::int32_t sampleCount;                    // ticks since the last Clear, failed ones too
    SampleHistory history;
    float ratePercentPerSec;    // percent of a full charge per second, positive while falling
    float totalLifeHours;       // hours a full charge lasts; 0 when the rate is not positive
    std::int32_t startPercent;  // system charge at the run's start, at most 100
    std::int32_t startClock;    // run clock at the run's start, milliseconds
    std::uint8_t alarmLatched;  // 1 once the low-charge sound has played
    char runTimeText[16];       // "%02d:%02d:%02d", or "N/A"
    std::int32_t comparisonIndex;
    SlotDescription slotDescriptions[BatterySlotSet::slotCount];
};

extern MonitorState monitorState;

// The main window: owner of every dialog and of the run's buttons.
extern WindowHandle mainWindow;

// The system power status as the engine last left it: read at Start and every tick, with
// the tick's clamped percentage and estimated times.
extern SystemPowerStatus powerStatus;

// Milliseconds of the run clock since the run started, taken modulo 2^32 as the clock
// wraps (exact for 49 days).
std::uint32_t runElapsedMs();

// Empties the history and blanks the estimates, then refreshes window's status panel and
// has it painted again.
void Clear(WindowHandle window);
