#pragma once

#include "platform/WindowHandle.h"

// Shows the help topic of context number context ("Quenvor.hlp" beside the executable).
void showHelp(WindowHandle owner, int context);
