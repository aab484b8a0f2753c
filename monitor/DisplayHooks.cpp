/*
 * Gives every hook a do-nothing function, so callers need no null check.
 */
#include "monitor/DisplayHooks.h"

namespace {

void ignoreWindow(WindowHandle) {}
void ignoreWindowAndFlag(WindowHandle, bool) {}

}  // namespace

DisplayHooks silentDisplayHooks() {
    // chargeReadingTaken keeps its default from the struct.
    return DisplayHooks{ignoreWindow, ignoreWindow, ignoreWindow, ignoreWindowAndFlag,
                        ignoreWindow};
}

DisplayHooks displayHooks = silentDisplayHooks();
