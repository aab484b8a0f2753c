#pragma once

#include <cstdint>

#include "platform/WindowHandle.h"

// Writes the engine's state into the status fields of the main window and its title.
void refreshStatusPanel(WindowHandle window);

// The main window's title, e.g. "Quenvor - [57% Charge]"; one buffer that every call
// overwrites.
const char* windowTitleText();

// The comparison selector's row changed: remember it and paint the chart again.
void selectComparisonRate(WindowHandle window);
