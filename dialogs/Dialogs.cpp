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
