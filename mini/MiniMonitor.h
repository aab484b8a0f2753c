#pragma once

#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

// Opens the mini monitor in place of the main window, during a run with at least one
// battery; otherwise a box says why not. Called for a double click on the main window.
void openMiniMonitor(WindowHandle mainWindow);

// The mini window's procedure.
bool miniWindowProc(WindowHandle window, const WindowMessage& message);

// Re-queries the run's batteries and paints the mini monitor's bars again (its timer).
void repaintMiniMonitor(WindowHandle miniWindow);
