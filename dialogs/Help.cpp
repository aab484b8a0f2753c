#include "dialogs/Help.h"

// The help window arrives later; until then the "Help" button does nothing.
void showHelp(WindowHandle, int) {}
