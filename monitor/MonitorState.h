#pragma once

#include <cstdint>
#include <memory>

#include "battery/BatterySlotSet.h"
#include "platform/Clock.h"
#include "platform/SystemPowerStatus.h"
#include "platform/WindowHandle.h"
#include "storage/SampleHistory.h"
#include "storage/SlotDescription.h"

enum RunState : std::int32_t {
    Running = 1,
    Stopped = 2,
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
