#pragma once

#include <cstdint>

#include "platform/WindowHandle.h"

// The window timers of the engine.
inline constexpr int TIMER_SAMPLE = 1;  // main window, the sample interval
inline constexpr int TIMER_CLOCK = 2;   // main window, 1000 ms: the run-time clock
inline constexpr int TIMER_MINI = 3;    // mini window, 500 ms: the mini bars

// Starts a run on the main window: asks first when the system reports no battery, then
// captures the slots' descriptions and start values, starts the timers and takes the
// first sample.
void Start(WindowHandle window);

// Ends the run: timers off, the run's slot set deleted, the buttons back. Harmless when no
// run is in progress.
void Stop(WindowHandle window);

// A timer message for window.
void dispatchTimer(WindowHandle window, int timerId);

// The sample timer's interval for a sample time in seconds: the 32-bit value times 1000,
// truncated (0.7 gives 699), then bounded as window timers are, to 10 ms to 0x7FFFFFFF
// ms; a value that is not a number gives the shortest interval.
std::uint32_t sampleIntervalMs(float sampleTimeSec);
