#pragma once

#include "platform/WindowHandle.h"

// The modal dialogs, owned by the main window.
void openSystemInfoDialog(WindowHandle owner);
void openAboutDialog(WindowHandle owner);
void openBatteryInfoDialog(WindowHandle owner);
void openConfigurationDialog(WindowHandle owner);
