#pragma once

#include "platform/WindowHandle.h"

// Draws the charge chart into the chart control of window.
void paintChart(WindowHandle window);
