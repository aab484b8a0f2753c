#pragma once

#include <string>

#include "monitor/DisplayHooks.h"
#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

extern Rect chartRect;          // the chart control's client rectangle (left, top 0)
extern float pixelsPerPercent;  // (chartRect height - 2) x 0.01
extern float pixelsPerSample;   // (chartRect width - 2) x 0.01

// The engine's display hooks as the main window and the mini monitor fill them.
DisplayHooks windowLayerDisplayHooks();

// One-time set-up once the main window exists (the display hooks included).
void initMainWindow(WindowHandle window);

// The main window's procedure.
bool mainWindowProc(WindowHandle window, const WindowMessage& message);

// Places the chart 10 pixels from the details group, the top, the right and the bottom,
// and recomputes the chart's metrics.
void layoutChart(WindowHandle window, int clientWidth, int clientHeight);

void paintMainWindow(WindowHandle window);

// The end of the program when its display has gone (there is no window left to touch):
// saves the settings and withdraws the record, as the main window's end does. Returns the
// one line for standard error that says so.
std::string endWithoutDisplay();

// The program: set-up, the optional run and mini monitor, the message loop. Returns the
// quit code.
int runQuenvor(int argc, const char* const* argv);
