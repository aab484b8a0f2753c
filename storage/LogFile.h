#pragma once

#include "platform/WindowHandle.h"

// Rewrites the log file beside the executable. quiet 1: no message when there are no
// entries and no editor afterwards. Returns 0, or 1 when the file cannot be written.
int writeLog(WindowHandle window, int quiet);
