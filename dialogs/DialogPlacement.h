#pragma once

#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

struct Position {
    int x, y;
    bool operator==(const Position&) const = default;
};

// Where a dialog of rectangle dialog goes to be centred on reference and stay on a screen
// of screenWidth x screenHeight: each axis is clamped to 0 when it would start before the
// screen, else to the far edge when it would end beyond it (so a dialog wider than the
// screen may end at a negative position).
Position centredPosition(const Rect& dialog, const Rect& reference, int screenWidth,
                         int screenHeight);

// Moves dialog there, centred on reference (the main window), whole window on whole window;
// again when a window manager frames the dialog later.
void centreOnMainWindow(WindowHandle dialog, WindowHandle reference);
