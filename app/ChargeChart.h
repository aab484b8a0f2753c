#pragma once

#include "platform/WindowHandle.h"

// Draws the whole charge chart into the chart control of the main window: the field,
// the percent grid, the time lines, the projection and comparison lines, the curve of up
// to the last 100 samples, and during a run the capacity summary.
void paintChart(WindowHandle window);

// A chart coordinate: truncated toward zero, with values that are not numbers or lie far
// outside any screen kept to a defined pixel.
int chartPixel(double value);
