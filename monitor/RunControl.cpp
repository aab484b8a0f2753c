/*
 * Starts and ends the periodic battery sampling of the main window and routes each timer message
 * to its work. Start builds the run's slot set, records the start values, sets the sample and
 * clock timers and takes the first sample itself; later samples arrive through dispatchTimer until
 * Stop. The state of a run lives in monitorState, and sampleTick returns at once when runSlotSet
 * is empty, so a tick that comes in after Stop does no work.
 */
#include "monitor/RunControl.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "battery/BatteryChemistryTable.h"
#include "battery/DriverText.h"
#include "monitor/BackgroundReading.h"
#include "monitor/DisplayHooks.h"
#include "monitor/MonitorState.h"
#include "monitor/SampleTick.h"
#include "monitor/TimeText.h"
#include "platform/BatteryDriver.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"
#include "platform/SystemPower.h"
#include "platform/WindowSystem.h"
#include "storage/Settings.h"

namespace {

constexpr std::uint32_t shortestTimerMs = 10;
constexpr std::uint32_t longestTimerMs = 0x7FFFFFFF;

// Copies the names, chemistry and voltage out of a new slot set into monitorState, where they
// outlive the set that Stop deletes. A valid manufacturer name decides whether a slot is described
// at all; without one, its earlier fields stay, voltage included.
void describeSlots(const BatterySlotSet& set) {
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (!set.manufacturerNameValid[slot]) {
            continue;  // an earlier run's description stays
        }
        SlotDescription& description = monitorState.slotDescriptions[slot];
        if (set.uniqueIdValid[slot]) {
            driverTextToUtf8(set.uniqueId[slot], description.uniqueIdText,
                             sizeof description.uniqueIdText);
        } else {
            std::strcpy(description.uniqueIdText, "N/A");
        }
        driverTextToUtf8(set.manufacturerName[slot], description.manufacturerText,
                         sizeof description.manufacturerText);
        if (const char* chemistry = BatteryChemistryTable::lookup(set.info[slot].Chemistry)) {
            std::snprintf(description.chemistryText, sizeof description.chemistryText, "%s",
                          chemistry);
        }
        // Millivolts become volts: 12600 gives 12.6. An invalid status or the driver's unknown
        // value gives -1, which no real reading can produce.
        const BatteryStatus& status = set.status[slot];
        description.voltage = set.statusValid[slot] && status.Voltage != BATTERY_UNKNOWN_VOLTAGE
                                  ? static_cast<float>(status.Voltage) * 0.001f
                                  : -1.0f;
    }
}

}  // namespace

std::uint32_t sampleIntervalMs(float sampleTimeSec) {
    const double ms = static_cast<double>(sampleTimeSec) * 1000.0;
    // Written as a negation because comparisons with NaN are false: NaN lands here with the small
    // values, where a plain "less than" would let it through to the cast. 0.004 s makes 4 ms and
    // returns 10.
    if (!(ms >= shortestTimerMs)) {
        return shortestTimerMs;  // too short, negative, or not a number
    }
    // Must come before the cast, since converting a double too large for 32 bits is undefined.
    // 5000000 s would be 5000000000 ms and returns 2147483647.
    if (ms >= longestTimerMs) {
        return longestTimerMs;
    }
    return static_cast<std::uint32_t>(ms);
}

void Start(WindowHandle window) {
    ports.systemPower->readStatus(powerStatus);  // a failure shows at the first tick
    // The question is asked only for this flag, and any answer but Yes leaves before the controls,
    // the slot set or the timers are touched.
    if (powerStatus.BatteryFlag == 128 &&
        ports.messageBoxes->show(
            window,
            "No battery or UPS was detected for this computer\ndo you wish to continue anyway ?\n",
            "No battery?", MessageButtons::YesNo, MessageIcon::Question) != MessageAnswer::Yes) {
        return;
    }
    displayHooks.enableRunControls(window, true);
    try {
        monitorState.runSlotSet = std::make_unique<BatterySlotSet>(window);
    } catch (const std::bad_alloc&) {
        displayHooks.enableRunControls(window,
                                       false);  // no set, no run: the engine needs one throughout
        return;
    }
    BatterySlotSet& set = *monitorState.runSlotSet;
    describeSlots(set);
    // A slot with no valid status or an unknown capacity keeps the startCapacity that the set was
    // built with.
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (set.statusValid[slot] && set.status[slot].Capacity != BATTERY_UNKNOWN_CAPACITY) {
            set.startCapacity[slot] = set.status[slot].Capacity;
        }
    }
    ports.windowSystem->setTimer(window, TIMER_SAMPLE,
                                 sampleIntervalMs(settings.record.sampleTimeSec));
    ports.windowSystem->setTimer(window, TIMER_CLOCK, 1000);
    monitorState.runState = Running;
    // Needed before the first sampleTick, which may derive the rate from the drop since this
    // value. Percentages above 100 count as 100, the same cap the tick applies, so both ends of
    // the drop compare: 80 at the start and 77 after 600 s give 0.005 percent per second.
    monitorState.startPercent =
        powerStatus.BatteryLifePercent > 100 ? 100 : powerStatus.BatteryLifePercent;
    monitorState.startClock = ports.clock->runClockMs();
    sampleTick(window);
    displayHooks.refreshStatusPanel(window);
}

void Stop(WindowHandle window) {
    ports.windowSystem->killTimer(window, TIMER_SAMPLE);
    ports.windowSystem->killTimer(window, TIMER_CLOCK);
    // Set before enableRunControls below, because the panel's wrapper of that hook enables "Start"
    // and "Stop" from runState.
    monitorState.runState = Stopped;
    displayHooks.refreshStatusPanel(window);
    monitorState.runSlotSet.reset();
    displayHooks.enableRunControls(window, false);
}

void dispatchTimer(WindowHandle window, int timerId) {
    switch (timerId) {
        case TIMER_SAMPLE:
            // The tick and the mini monitor's repaint run once their snapshot of the batteries
            // is taken, away from the window thread where the platform can: a slow battery
            // then makes them late, never the window.
            ports.batteryDriver->takeSnapshotThen(sampleTick, window);
            break;
        case TIMER_CLOCK:
            // The division drops the part of a second: 3725400 ms gives 3725 s, shown as 01:02:05.
            formatHoursMinutesSeconds(runElapsedMs() / 1000, monitorState.runTimeText,
                                      sizeof monitorState.runTimeText);
            displayHooks.showRunTime(window);
            break;
        case TIMER_MINI:
            ports.batteryDriver->takeSnapshotThen(displayHooks.repaintMiniMonitor, window);
            break;
        case TIMER_READING:
            if (monitorState.runState != Running) {
                takeBackgroundReading();  // a run takes and shows readings of its own
            }
            break;
        default:
            break;
    }
}
