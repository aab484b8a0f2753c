#pragma once

#include "platform/WindowHandle.h"

// Tells the user in a box owned by owner that the settings file could not be saved, and
// the system's reason for it.
void showSaveFailure(WindowHandle owner);
