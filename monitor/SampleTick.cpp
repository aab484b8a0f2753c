#include "monitor/SampleTick.h"

#include <cfloat>
#include <cstdint>

#include "history/HistoryRecorder.h"
#include "monitor/DisplayHooks.h"
#include "monitor/LowChargeNotification.h"
#include "monitor/MonitorState.h"
#include "platform/BatteryDriver.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"
#include "platform/Sound.h"
#include "platform/SystemPower.h"
#include "storage/LogFile.h"
#include "storage/Settings.h"
#include "storage/SharedStatusBlock.h"

namespace {

// The float nearest 1/3600, by which seconds turn into hours.
constexpr float hoursPerSecond = 1.0f / 3600.0f;

// Set while a tick's failure box is open: ticks that fall due meanwhile (the box's modal
// loop still delivers timers) count their sample but show no further box.
bool failureBoxOpen = false;

// Set from a failed read until a read works: the cause goes to standard error once a streak.
bool readFailureTold = false;

// An estimate in whole seconds, truncated toward zero and kept within the signed 32-bit
// range that the history and the status fields read it as.
std::uint32_t estimateSeconds(double seconds) {
    if (!(seconds > 0.0)) {
        return 0;
    }
    if (seconds >= static_cast<double>(INT32_MAX)) {
        return INT32_MAX;
    }
    return static_cast<std::uint32_t>(seconds);
}

float estimateHours(double hours) {
    return hours < static_cast<double>(FLT_MAX) ? static_cast<float>(hours) : FLT_MAX;
}

}  // namespace

void sampleTick(WindowHandle window) {
    MonitorState& state = monitorState;
    if (!state.runSlotSet) {
        return;
    }
    // One snapshot of the machine from the power status read to the publication: the
    // tick's power status, the record's and its slots all show the same moment.
    std::unique_ptr<BatterySnapshot> snapshot = ports.batteryDriver->takeSnapshot();
    const bool read = ports.systemPower->readStatus(powerStatus);
    state.sampleCount += 1;
    if (!read) {
        snapshot.reset();  // ticks inside the box's loop take snapshots of their own
        if (!readFailureTold && ports.diagnostics != nullptr) {
            ports.diagnostics->tell("quenvor: Error getting battery status: " +
                                    ports.systemPower->lastErrorText());
        }
        readFailureTold = true;
        if (!failureBoxOpen) {
            failureBoxOpen = true;
            ports.messageBoxes->show(window, "Error getting battery status.\n", "Error",
                                     MessageButtons::Ok, MessageIcon::None);
            failureBoxOpen = false;
        }
        return;
    }
    readFailureTold = false;
    // A tick may have run inside the box of another and a Stop inside that: check again.
    if (!state.runSlotSet) {
        return;
    }

    state.runSlotSet->query();
    if (sharedStatusBlock) {
        sharedStatusBlock->fillFrom(*state.runSlotSet);
        sharedStatusBlock->publish();
    }
    // Released before anything that can open a box, whose loop runs further ticks.
    snapshot.reset();

    if (powerStatus.BatteryLifePercent > 100) {
        powerStatus.BatteryLifePercent = 100;
    }
    const int pct = powerStatus.BatteryLifePercent;

    // The rate: from the system's remaining time when it knows one, else from the drop of
    // the charge since the run started.
    const auto lifeTime = static_cast<std::int32_t>(powerStatus.BatteryLifeTime);
    if (lifeTime > 0) {
        state.ratePercentPerSec = static_cast<float>(static_cast<double>(pct) / lifeTime);
    } else {
        const double elapsed = static_cast<double>(runElapsedMs()) * static_cast<double>(0.001f);
        state.ratePercentPerSec =
            elapsed == 0.0 ? 0.0f : static_cast<float>((state.startPercent - pct) / elapsed);
    }

    // Every estimate starts from the rate as stored, in 32 bits.
    const float rate = state.ratePercentPerSec;
    if (lifeTime <= 0 && rate > 0.0f) {
        powerStatus.BatteryLifeTime = estimateSeconds(1.0 / rate * pct);
    }
    if (static_cast<std::int32_t>(powerStatus.BatteryFullLifeTime) <= 0 && rate > 0.0f) {
        powerStatus.BatteryFullLifeTime = estimateSeconds(1.0 / rate * 100.0);
    }
    state.totalLifeHours =
        rate > 0.0f ? estimateHours(1.0 / rate * 100.0 * static_cast<double>(hoursPerSecond))
                    : 0.0f;

    SampleHistory& history = state.history;
    const int n = history.historyNext;
    history.historyPercent[n] = pct;
    history.historyTime[n] = ports.clock->localTime();
    history.historyRemainingSecs[n] = static_cast<std::int32_t>(powerStatus.BatteryLifeTime);
    history.historyTotalLifeHours[n] = state.totalLifeHours;
    history.historyNext = n + 1 == SampleHistory::capacity ? 0 : n + 1;

    displayHooks.refreshStatusPanel(window);
    displayHooks.paintChart(window);
    if (settings.record.autoLog == 1) {
        writeLog(window, 1, state.history, state.slotDescriptions);
    }

    const unsigned level = settings.record.soundLevelPercent;
    if (static_cast<unsigned>(pct) < level) {
        if (state.alarmLatched == 0) {
            postLowChargeNotification(pct, powerStatus.BatteryLifeTime);
            ports.sound->playFile(soundFilePath(settings.record).c_str());
            state.alarmLatched = 1;
        }
    } else if (static_cast<unsigned>(pct) > level) {
        state.alarmLatched = 0;
    }

    // The reading as the tick leaves it, after every step of its own. A box of the log or a
    // Stop inside one may have ended the run meanwhile.
    if (state.runSlotSet) {
        recordChargeReading(powerStatus, *state.runSlotSet);
        displayHooks.chargeReadingTaken(powerStatus, *state.runSlotSet);
    }
}
