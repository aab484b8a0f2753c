#pragma once

#include "platform/WindowHandle.h"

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
};

extern DisplayHooks displayHooks;

// The record with every hook doing nothing.
DisplayHooks silentDisplayHooks();
