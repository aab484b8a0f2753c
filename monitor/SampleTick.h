#pragma once

#include "platform/WindowHandle.h"

// Takes one sample of a run: reads the power status, re-queries the run's batteries,
// publishes them, derives the rate and the estimates, records the sample, refreshes the
// display and the log, and sounds the low-charge alarm once. Does nothing outside a run.
void sampleTick(WindowHandle window);
