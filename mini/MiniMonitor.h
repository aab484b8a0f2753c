#pragma once

#include "platform/WindowHandle.h"

// Re-queries the run's batteries and paints the mini monitor's bars again.
void repaintMiniMonitor(WindowHandle miniWindow);
