#include "dialogs/Dialogs.h"

#include "dialogs/BatteryInfoDialog.h"
#include "dialogs/SystemInfoDialog.h"
#include "platform/Ports.h"
#include "resources/BatteryInfoTemplate.h"
#include "resources/SystemInfoTemplate.h"

void openSystemInfoDialog(WindowHandle owner) {
    ports.windowSystem->runDialog(systemInfoTemplate, systemPowerDialogProc, owner);
}

void openBatteryInfoDialog(WindowHandle owner) {
    ports.windowSystem->runDialog(batteryInfoTemplate, batteryInfoDialogProc, owner);
}

// The configuration dialog is still to come; until then its button does nothing.
void openConfigurationDialog(WindowHandle) {}
