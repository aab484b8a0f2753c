#pragma once

#include "platform/WindowHandle.h"

// The main window's timer of readings outside a run.
inline constexpr int TIMER_READING = 4;               // main window
inline constexpr unsigned readingIntervalMs = 60000;  // one reading a minute

// Takes one reading of the batteries as a tick reads them (the power status and the
// battery set, from one snapshot of the machine) into records of its own, never the run's
// set nor the global power status; shows it through the display hooks, and records it in
// the history when no run is on (a run records its own samples). Safe at any time, also
// during a run. The snapshot is taken away from the window thread where the platform can,
// so the reading may be shown and recorded after this returns.
void takeBackgroundReading();

// Starts the main window's minute timer of background readings; its messages take one
// reading each while no run is on. Also follows the sleeps (watchSleeps).
void startBackgroundReadings(WindowHandle mainWindow);
