#include "monitor/BackgroundReading.h"

#include <memory>
#include <new>

#include "battery/BatterySlotSet.h"
#include "history/HistoryRecorder.h"
#include "monitor/DisplayHooks.h"
#include "monitor/MonitorState.h"
#include "monitor/SleepWatch.h"
#include "platform/BatteryDriver.h"
#include "platform/Ports.h"
#include "platform/SystemPower.h"
#include "platform/WindowSystem.h"

namespace {

// With the snapshot kept, as a tick keeps its own.
void readingTaken(WindowHandle) {
    // A set of its own each time, so that a battery put in or swapped since the last
    // reading shows.
    std::unique_ptr<BatterySnapshot> snapshot = ports.batteryDriver->takeSnapshot();
    SystemPowerStatus power{};
    if (!ports.systemPower->readStatus(power)) {
        return;  // nothing to show or record; the next minute tries again
    }
    std::unique_ptr<BatterySlotSet> slots;
    try {
        slots = std::make_unique<BatterySlotSet>(mainWindow);
    } catch (const std::bad_alloc&) {
        return;
    }
    snapshot.reset();  // released before the hooks, as the tick releases its own
    if (monitorState.runState != Running) {
        recordChargeReading(power, *slots);  // a run records its own samples
    }
    displayHooks.chargeReadingTaken(power, *slots);
}

}  // namespace

void takeBackgroundReading() {
    // One snapshot for the power status and every battery, as a tick takes it, away from
    // the window thread where the platform can.
    ports.batteryDriver->takeSnapshotThen(readingTaken, mainWindow);
}

void startBackgroundReadings(WindowHandle window) {
    ports.windowSystem->setTimer(window, TIMER_READING, readingIntervalMs);
    watchSleeps();
}
