#pragma once

#include "platform/WindowHandle.h"

// Writes the engine's state into the status fields of the main window and its title.
void refreshStatusPanel(WindowHandle window);
