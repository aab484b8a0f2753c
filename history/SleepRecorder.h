#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/HistoryStore.h"
#include "platform/SystemPowerStatus.h"

class BatterySlotSet;

// The sleep recorder: each sleep of the machine measured from the batteries' readings on
// either side of it. The power manager's word (before the sleep, at the resume and once the
// readings have settled after it) gives the exact readings; without it, a sleep is found
// at the next minute's reading by BOOTTIME's gain over MONOTONIC, measured from the
// minute's reading before it. The drain runs from the reading before to the re-read after
// the resume; the sleep goes to the history store then. Without a store, nothing.

enum class SleepMoment {
    Ordinary,     // a minute's reading: a sleep is found by the clocks, a re-read is due
    BeforeSleep,  // the power manager says the machine is about to sleep
    AfterResume,  // it says the machine is awake again
    Settled       // a few seconds after the resume: the re-read
};

void recordSleepReading(const SystemPowerStatus& power, const BatterySlotSet& slots,
                        SleepMoment moment);

// Writes a sleep still waiting for its re-read, with the reading at its resume (the end).
void flushSleepHistory();

// The tooltip's line for an hour after a resume ("asleep 7 h 12 min, used 3 % (0.4 %/h)");
// empty before the first sleep, after that hour, or for a sleep on A/C or not all asleep.
std::string sleepTooltipLine();

// A gain of BOOTTIME over MONOTONIC below this is no sleep (the clocks' own jitter, a
// pause of the virtual machine).
inline constexpr std::int64_t minimumSleepMs = 30'000;
// A gap whose awake part is longer than this, or than its sleep, or across which the wall
// clock was set, is marked as not all sleep: the readings on either side of a sleep found
// by the clocks are up to a minute from it each.
inline constexpr std::int64_t awakeAllowanceMs = 150'000;
inline constexpr std::int64_t sleepTooltipMs = 3600 * 1000;

// The charge of one battery at one reading, as a side of a sleep keeps it.
struct SleepSideBattery {
    std::string uniqueId;
    bool hasEnergy = false;
    std::uint32_t energyMwh = 0;
    std::uint32_t fullMwh = 0;
    std::int32_t percentTenths = 0;
};

struct SleepSide {
    ClockReadings clocks;
    std::uint8_t ac = 255;
    std::vector<SleepSideBattery> batteries;
};

// The recorder's state, one record for the process.
struct SleepRecorderState {
    std::optional<SleepSide> last;         // the latest reading
    std::optional<SleepSide> before;       // the reading the power manager's warning took
    std::optional<SleepSide> resumed;      // the first reading after a sleep, waiting for its
    std::optional<SleepSide> asleepAt;     // re-read, and the one before that sleep
    bool foundByClocks = false;            // the sleep waiting was found by the clocks
    std::optional<SleepRecord> unwritten;  // a sleep the store was busy for
    std::optional<SleepRecord> latest;     // the latest sleep measured, for the tooltip
    std::int64_t latestResumedBootMs = 0;  // BOOTTIME of its resume
};

extern SleepRecorderState sleepRecorder;

// The sleep between two readings, its drain computed; the batteries are those in both.
SleepRecord measureSleep(const SleepSide& before, const SleepSide& resumed, const SleepSide& after,
                         bool foundByClocks);

// The charge the sleep used, percent of the full charge of all its batteries together (the
// mean of their percents where one reports no energies).
double sleepUsedPercent(const SleepRecord& sleep);
