/*
 * Turns a stream of battery readings into measured sleeps, keeping its progress in sleepRecorder
 * between calls. A reading that shows the machine awake again is paired with one from before the
 * sleep by beginSleep; a later re-read lets finishSleep measure the pair and hand the record to
 * the store. The power manager's moments and the minute's readings drive the same steps, so
 * whichever comes first starts the sleep and the other finds it already waiting. The latest record
 * also feeds the tooltip line.
 */
#include "history/SleepRecorder.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "battery/BatterySlotSet.h"
#include "history/HistoryRecorder.h"
#include "platform/Ports.h"
#include "platform/SleepEvents.h"

SleepRecorderState sleepRecorder;

namespace {

// A wall clock that moved this much more or less than BOOTTIME across a gap was set.
constexpr std::int64_t clockSetAllowanceMs = 60'000;

// The same filter as the minute's history applies, so packs without a unique ID are left out here
// too.
SleepSide readSide(const SystemPowerStatus& power, const BatterySlotSet& slots) {
    SleepSide side;
    side.clocks = ports.clock->readClocks();
    side.ac = power.ACLineStatus;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        HistoryBatteryReading reading;
        // historyReading also accepts a slot with capacities but no charge, which is no use as a
        // side of a sleep.
        if (historyReading(power, slots, slot, reading) && reading.hasCharge) {
            // For a pack in relative units hasCapacity is false, so its energy counts as unusable
            // and only the percent is compared.
            side.batteries.push_back(SleepSideBattery{
                reading.uniqueId, reading.hasCapacity, reading.remainingCapacity,
                reading.hasCapacity ? reading.fullCapacity : 0u, reading.percentTenths});
        }
    }
    return side;
}

// BOOTTIME runs on during suspend and MONOTONIC stops, so the growth of their difference is the
// time asleep. A difference of 5,000 ms before and 3,605,000 ms after gives 3,600,000 ms, an hour,
// however long the machine was awake between the readings.
std::int64_t asleepMs(const SleepSide& before, const SleepSide& after) {
    return (after.clocks.boottimeMs - after.clocks.monotonicMs) -
           (before.clocks.boottimeMs - before.clocks.monotonicMs);
}

// Packs are matched by ID because their positions in the two lists can differ. The pointer goes
// into side's own list and lasts only as long as that.
const SleepSideBattery* batteryIn(const SleepSide& side, const std::string& uniqueId) {
    for (const SleepSideBattery& battery : side.batteries) {
        if (battery.uniqueId == uniqueId) {
            return &battery;
        }
    }
    return nullptr;
}

// Hands the sleep to the store; one the store could not take yet waits for the next
// reading.
void writeSleep(SleepRecord sleep) {
    SleepRecorderState& state = sleepRecorder;
    // Only Busy keeps the record for another try; Unavailable drops it just as Written does,
    // though the tooltip still gets it.
    if (ports.historyStore->writeSleep(sleep) == HistoryWrite::Busy) {
        state.unwritten = sleep;
    } else {
        state.unwritten.reset();
    }
    state.latest = std::move(sleep);
}

// Needs resumed and asleepAt both set, as beginSleep leaves them. The resets come last because the
// measurement reads both.
void finishSleep(const SleepSide& after) {
    SleepRecorderState& state = sleepRecorder;
    state.latestResumedBootMs = state.resumed->clocks.boottimeMs;
    writeSleep(measureSleep(*state.asleepAt, *state.resumed, after, state.foundByClocks));
    state.resumed.reset();
    state.asleepAt.reset();
}

// A sleep between before and resumed: it waits for its re-read. One found by the clocks
// must show a gain of BOOTTIME; one the power manager announced is kept whatever the clocks
// say (a suspend that failed is marked as not all asleep then).
void beginSleep(const SleepSide& before, const SleepSide& resumed, bool foundByClocks) {
    SleepRecorderState& state = sleepRecorder;
    if (foundByClocks && asleepMs(before, resumed) < minimumSleepMs) {
        return;
    }
    state.asleepAt = before;
    state.resumed = resumed;
    state.foundByClocks = foundByClocks;
}

void appendNumber(std::string& text, double value, int decimals) {
    char digits[32];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals)
            .ptr;
    text.append(digits, end);
}

}  // namespace

// Times asleep and awake run from before to resumed, while the charge used runs from before to
// after, so the settling time adds nothing to the hours.
SleepRecord measureSleep(const SleepSide& before, const SleepSide& resumed, const SleepSide& after,
                         bool foundByClocks) {
    SleepRecord sleep;
    sleep.start = before.clocks.realtimeMs / 1000;
    sleep.resumed = resumed.clocks.realtimeMs / 1000;
    const std::int64_t asleep = asleepMs(before, resumed);
    const std::int64_t awake = resumed.clocks.monotonicMs - before.clocks.monotonicMs;
    sleep.asleepSeconds = asleep / 1000;
    sleep.awakeSeconds = awake / 1000;
    sleep.acBefore = before.ac;
    sleep.acAfter = after.ac;
    // Both later readings are compared, so a charger seen only at the resume and gone by the
    // re-read still counts.
    sleep.acChanged = before.ac != resumed.ac || before.ac != after.ac;
    const std::int64_t wallMs = resumed.clocks.realtimeMs - before.clocks.realtimeMs;
    const std::int64_t bootMs = resumed.clocks.boottimeMs - before.clocks.boottimeMs;
    // 60 s awake against 40 s asleep is marked although it is within awakeAllowanceMs.
    sleep.notAllAsleep = awake > awakeAllowanceMs || awake > asleep ||
                         std::llabs(wallMs - bootMs) > clockSetAllowanceMs;
    sleep.foundByClocks = foundByClocks;
    const double hours = static_cast<double>(asleep) / 3.6e6;
    for (const SleepSideBattery& first : before.batteries) {
        const SleepSideBattery* last = batteryIn(after, first.uniqueId);
        if (!last) {
            continue;  // the pack went during the sleep
        }
        // A pack missed at the resume but present at the re-read takes the re-read's values for
        // both.
        const SleepSideBattery* atResume = batteryIn(resumed, first.uniqueId);
        if (!atResume) {
            atResume = last;
        }
        SleepBattery battery;
        battery.uniqueId = first.uniqueId;
        battery.hasEnergy = first.hasEnergy && last->hasEnergy && atResume->hasEnergy;
        battery.fullMwh = last->fullMwh > 0 ? last->fullMwh : first.fullMwh;
        battery.beforeTenths = first.percentTenths;
        battery.resumeTenths = atResume->percentTenths;
        battery.afterTenths = last->percentTenths;
        if (battery.hasEnergy) {
            battery.beforeMwh = first.energyMwh;
            battery.resumeMwh = atResume->energyMwh;
            battery.afterMwh = last->energyMwh;
        }
        // Subtracted as doubles, since the energies are unsigned and a charge that rose must come
        // out negative.
        const double usedMwh =
            static_cast<double>(battery.beforeMwh) - static_cast<double>(battery.afterMwh);
        // An announced suspend that failed can show no time asleep; no rate is computed then.
        // Otherwise 50,000 to 48,500 mWh of 60,000 over 6 hours is 250 mW and about 0.42 %/h;
        // without energies, 800 to 785 tenths is 0.25 %/h.
        if (hours > 0.0) {
            if (battery.hasEnergy) {
                battery.drainMw = usedMwh / hours;
            }
            battery.drainPercentPerHour =
                battery.hasEnergy && battery.fullMwh > 0
                    ? usedMwh * 100.0 / battery.fullMwh / hours
                    : (battery.beforeTenths - battery.afterTenths) / 10.0 / hours;
        }
        sleep.batteries.push_back(std::move(battery));
    }
    return sleep;
}

// Energies are summed before dividing, so larger packs weigh more: 1,000 of 50,000 mWh and 500 of
// 25,000 mWh give 2 %. One pack without energies switches all to the mean, where drops of 20 and
// 10 tenths give 1.5 %.
double sleepUsedPercent(const SleepRecord& sleep) {
    double usedMwh = 0.0;
    double fullMwh = 0.0;
    bool energies = !sleep.batteries.empty();
    double tenths = 0.0;
    for (const SleepBattery& battery : sleep.batteries) {
        energies = energies && battery.hasEnergy && battery.fullMwh > 0;
        usedMwh += static_cast<double>(battery.beforeMwh) - static_cast<double>(battery.afterMwh);
        fullMwh += battery.fullMwh;
        tenths += battery.beforeTenths - battery.afterTenths;
    }
    if (energies) {
        return usedMwh * 100.0 / fullMwh;
    }
    return sleep.batteries.empty() ? 0.0
                                   : tenths / 10.0 / static_cast<double>(sleep.batteries.size());
}

void recordSleepReading(const SystemPowerStatus& power, const BatterySlotSet& slots,
                        SleepMoment moment) {
    if (!ports.historyStore) {
        return;
    }
    SleepRecorderState& state = sleepRecorder;
    // An earlier sleep is retried first, before this reading can finish another.
    if (state.unwritten) {
        writeSleep(*state.unwritten);
    }
    SleepSide side = readSide(power, slots);
    switch (moment) {
        case SleepMoment::BeforeSleep:
            if (state.resumed) {
                finishSleep(side);  // asleep again before the re-read
            }
            state.before = side;
            break;
        case SleepMoment::AfterResume:
            if (state.resumed) {
                break;  // a minute's reading found it first
            }
            // The announced reading is preferred; without one, the latest reading serves and the
            // clocks must prove the sleep.
            if (state.before) {
                beginSleep(*state.before, side, false);
            } else if (state.last) {
                beginSleep(*state.last, side, true);
            }
            state.before.reset();
            break;
        case SleepMoment::Settled:
            if (state.resumed) {
                finishSleep(side);
            }
            break;
        case SleepMoment::Ordinary:
            if (state.resumed) {
                // Measured in MONOTONIC, so time spent asleep again does not count as settling.
                if (side.clocks.monotonicMs - state.resumed->clocks.monotonicMs >= resumeSettleMs) {
                    finishSleep(side);
                }
            } else if (state.before && asleepMs(*state.before, side) >= minimumSleepMs) {
                // Awake again before the power manager has said so.
                beginSleep(*state.before, side, false);
                // Cleared so that the power manager's later word does not start the same sleep
                // twice.
                state.before.reset();
            } else if (state.last && !state.before) {
                // While a warning's reading is held, the gap is not measured from last; the sleep
                // stays tied to that reading.
                beginSleep(*state.last, side, true);
            }
            break;
    }
    // Replaced only now, as the cases above compare with the previous reading.
    state.last = std::move(side);
}

void flushSleepHistory() {
    SleepRecorderState& state = sleepRecorder;
    if (!ports.historyStore) {
        return;
    }
    if (state.resumed) {
        // A copy, since finishSleep resets state.resumed while its argument is in use.
        const SleepSide resumed = *state.resumed;
        finishSleep(resumed);
    }
    // Comes after finishSleep, so a sleep the store was busy for a moment ago gets one more try.
    if (state.unwritten) {
        writeSleep(*state.unwritten);
    }
}

std::string sleepTooltipLine() {
    const SleepRecorderState& state = sleepRecorder;
    // An acBefore of 0 means on battery; an unknown line status gives no text either. The check on
    // asleepSeconds also keeps the rate's division below from zero.
    if (!state.latest || !ports.clock || state.latest->acChanged || state.latest->notAllAsleep ||
        state.latest->acBefore != 0 || state.latest->batteries.empty() ||
        state.latest->asleepSeconds <= 0) {
        return {};
    }
    // Counted in BOOTTIME, so a further sleep uses up the hour too.
    if (ports.clock->readClocks().boottimeMs - state.latestResumedBootMs >= sleepTooltipMs) {
        return {};
    }
    const SleepRecord& sleep = *state.latest;
    const std::int64_t minutes = sleep.asleepSeconds / 60;
    std::string line = "asleep ";
    if (minutes >= 60) {
        const std::int64_t rest = minutes % 60;
        // 3,900 s is 65 minutes and reads "1 h 05 min".
        line += std::to_string(minutes / 60) + (rest < 10 ? " h 0" : " h ") + std::to_string(rest) +
                " min";
    } else {
        line += std::to_string(minutes) + " min";
    }
    double used = sleepUsedPercent(sleep);
    // A charge that rose during the sleep is shown as 0 used.
    if (!(used > 0.0)) {
        used = 0.0;  // also not a number
    }
    line += ", used ";
    appendNumber(line, used, 0);
    line += " % (";
    // Derived from the same figure as the percent shown, for all packs together: 3 % over 25,920 s
    // gives 0.4 %/h.
    appendNumber(line, used * 3600.0 / static_cast<double>(sleep.asleepSeconds), 1);
    line += " %/h)";
    return line;
}
