#include "monitor/SleepWatch.h"

#include <memory>
#include <new>

#include "battery/BatterySlotSet.h"
#include "history/SleepRecorder.h"
#include "monitor/MonitorState.h"
#include "platform/BatteryDriver.h"
#include "platform/Ports.h"
#include "platform/SleepEvents.h"
#include "platform/SystemPower.h"

namespace {

// A reading of its own, taken here and now: before a sleep the system waits for it.
void sleepEventCame(SleepEvent event) {
    std::unique_ptr<BatterySnapshot> snapshot = ports.batteryDriver->takeSnapshot();
    SystemPowerStatus power{};
    if (!ports.systemPower->readStatus(power)) {
        return;
    }
    std::unique_ptr<BatterySlotSet> slots;
    try {
        slots = std::make_unique<BatterySlotSet>(mainWindow);
    } catch (const std::bad_alloc&) {
        return;
    }
    snapshot.reset();
    const SleepMoment moment = event == SleepEvent::Sleeping  ? SleepMoment::BeforeSleep
                               : event == SleepEvent::Resumed ? SleepMoment::AfterResume
                                                              : SleepMoment::Settled;
    recordSleepReading(power, *slots, moment);
}

}  // namespace

void watchSleeps() {
    // A machine without logind (a container, a desktop of its own) is no fault: the clocks
    // find its sleeps, so nothing is said.
    if (ports.sleepEvents) {
        ports.sleepEvents->watch(sleepEventCame);
    }
}
