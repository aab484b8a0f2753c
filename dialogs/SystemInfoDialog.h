#pragma once

#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

// The system power information dialog's procedure: reads the three power-information
// records once, at opening, and shows their facts; a value that cannot be read shows as
// after a failed read ("N/A", "No" or 0). It stays where it opened, at its owner's client
// origin.
bool systemPowerDialogProc(WindowHandle dialog, const WindowMessage& message);
