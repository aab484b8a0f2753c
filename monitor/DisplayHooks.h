#pragma once

#include "platform/SystemPowerStatus.h"
#include "platform/WindowHandle.h"

class BatterySlotSet;

// The charge hook's default: nothing.
inline void ignoreChargeReading(const SystemPowerStatus&, const BatterySlotSet&) {}

// How the engine reaches the display without knowing the windows: the window layer fills
// this record at start, tests fill it with recorders. Every hook is callable at any time;
// an unfilled one does nothing.
struct DisplayHooks {
    // Writes the engine's state into the main window's status fields and its title.
    void (*refreshStatusPanel)(WindowHandle mainWindow);
    // Draws the charge chart of the main window again.
    void (*paintChart)(WindowHandle mainWindow);
    // Re-queries the run's batteries and paints the mini monitor's bars (its 500 ms timer).
    void (*repaintMiniMonitor)(WindowHandle miniWindow);
    // Enables the run's buttons for a run in progress (running) or not: "Start" and
    // "Clear" only without a run, "Stop" only during one.
    void (*enableRunControls)(WindowHandle mainWindow, bool running);
    // Shows monitorState.runTimeText in the run-time field.
    void (*showRunTime)(WindowHandle mainWindow);
    // A reading of the batteries was taken: after every tick of a run (the run's power
    // status and set, as the tick left them) and after every background reading (its own
    // records). The window layer may show it; it must not keep the references.
    void (*chargeReadingTaken)(const SystemPowerStatus& power,
                               const BatterySlotSet& slots) = ignoreChargeReading;
};

extern DisplayHooks displayHooks;

// The record with every hook doing nothing.
DisplayHooks silentDisplayHooks();
