#include "panel/Panel.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "monitor/BackgroundReading.h"
#include "monitor/DisplayHooks.h"
#include "panel/ChargeLimitMenu.h"
#include "panel/PanelIcon.h"
#include "panel/PanelMenu.h"
#include "panel/PanelPreferences.h"
#include "platform/Diagnostics.h"
#include "platform/Ports.h"
#include "platform/PowerSupplyEvents.h"
#include "platform/StatusIcon.h"

namespace {

// The hook that was in displayHooks before setUpPanel replaced it. The main window must install
// its own first; installed later, it would displace the wrapper.
void (*windowEnablesRunControls)(WindowHandle, bool) = nullptr;

// The run's controls change on the main window: the menu's entries follow them.
void enableRunControlsAndEntries(WindowHandle mainWindow, bool running) {
    windowEnablesRunControls(mainWindow, running);
    refreshPanelMenu();
}

}  // namespace

bool inPanelSwitchGiven(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && std::strcmp(argv[i], "--in-panel") == 0) {
            return true;
        }
    }
    return false;
}

void setUpPanel(WindowProcedure mainWindowProcedure) {
    if (ports.statusIcon == nullptr) {
        return;
    }
    loadPanelPreferences();  // a missing file leaves the defaults
    // Clears what was last sent, so the first reading sends both picture and tooltip.
    forgetPanelIcon();
    buildPanelMenu(mainWindowProcedure);
    ports.statusIcon->show(runPanelEntry);
    displayHooks.chargeReadingTaken = showChargeInPanel;
    // A second set-up would otherwise store the wrapper as its own inner function, and the next
    // call would recurse without end.
    if (displayHooks.enableRunControls != enableRunControlsAndEntries) {
        windowEnablesRunControls = displayHooks.enableRunControls;
        displayHooks.enableRunControls = enableRunControlsAndEntries;
    }
    if (ports.powerSupplyEvents != nullptr && !ports.powerSupplyEvents->watch(powerSupplyChanged)) {
        if (ports.diagnostics != nullptr) {
            ports.diagnostics->tell("quenvor: " + ports.powerSupplyEvents->failureText() +
                                    "; the panel icon is refreshed once a minute");
        }
    }
    takeBackgroundReading();  // the icon's first picture; the minute timer takes the next
}

bool panelIconShown() {
    return ports.statusIcon != nullptr && ports.statusIcon->trayAvailable();
}

bool panelHidesClosedWindow() {
    return panelPreferences.keepRunningWhenClosed && panelIconShown();
}

void powerSupplyChanged() {
    takeBackgroundReading();
    // A charger plugged in or out, a pack added, a resume: firmware may have set the
    // thresholds back.
    refreshChargeLimitMenu();
}
