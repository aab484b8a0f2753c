#pragma once

#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"
#include "resources/ConfigurationIds.h"

// The configuration dialog's procedure: opening reloads the settings file and fills the
// controls; "OK" checks the entries, stores them all at once and saves the file; "Cancel",
// Escape and the close box end it with nothing stored.
bool configurationDialogProc(WindowHandle dialog, const WindowMessage& message);
