#pragma once

#include "platform/WindowHandle.h"

// Opens the mini monitor in place of the main window, during a run.
void openMiniMonitor(WindowHandle mainWindow);

// Re-queries the run's batteries and paints the mini monitor's bars again.
void repaintMiniMonitor(WindowHandle miniWindow);
