#pragma once

#include <string>

#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

// The main window: owner of every dialog and of the run's buttons.
extern WindowHandle mainWindow;

extern Rect chartRect;          // the chart control's client rectangle (left, top 0)
extern float pixelsPerPercent;  // (chartRect height - 2) x 0.01
extern float pixelsPerSample;   // (chartRect width - 2) x 0.01

// One-time set-up once the main window exists.
void initMainWindow(WindowHandle window);

// The main window's procedure.
bool mainWindowProc(WindowHandle window, const WindowMessage& message);

// Places the chart 10 pixels from the details group, the top, the right and the bottom,
// and recomputes the chart's metrics.
void layoutChart(WindowHandle window, int clientWidth, int clientHeight);

void paintMainWindow(WindowHandle window);

// The program: set-up, the optional run and mini monitor, the message loop. Returns the
// quit code.
int runQuenvor(int argc, const char* const* argv);
