#include "dialogs/Dialogs.h"

// The dialogs arrive one by one; until each exists its button does nothing.
void openSystemInfoDialog(WindowHandle) {}
void openBatteryInfoDialog(WindowHandle) {}
