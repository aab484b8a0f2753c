#pragma once

#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

// The battery information dialog's procedure: centred on the main window, it queries every
// battery with a slot set of its own at opening and at every "Refresh", and shows all that
// the driver reports for the selected slot (the first at every opening). The set goes with
// the dialog; a run's set is never touched.
bool batteryInfoDialogProc(WindowHandle dialog, const WindowMessage& message);
