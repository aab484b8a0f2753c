#include "panel/PanelMenu.h"

#include <cstdio>
#include <string>

#include "mini/MiniMonitorState.h"
#include "monitor/MonitorState.h"
#include "panel/Autostart.h"
#include "panel/BatteryReportEntry.h"
#include "panel/ChargeLimitMenu.h"
#include "panel/PanelIcon.h"
#include "panel/PanelPreferences.h"
#include "platform/Diagnostics.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/StatusIcon.h"
#include "platform/WindowSystem.h"
#include "resources/MainWindowIds.h"

namespace {

// The main window's procedure, which the entries of its buttons send their commands to.
WindowProcedure mainProcedure = nullptr;

// "Start at login" where no session would read the entry: disabled, saying why.
constexpr const char* startAtLoginUnread =
    "Start at login (not here: XDG_CONFIG_HOME is not ~/.config)";

struct Entry {
    int id;
    const char* text;
    bool checkable;
    bool separatorBefore;
};

constexpr Entry entries[] = {
    {ENTRY_SHOW, "Show Quenvor", false, false},
    {ENTRY_START, "Start", false, true},
    {ENTRY_STOP, "Stop", false, false},
    {ENTRY_MINI_MONITOR, "Mini Monitor", false, false},
    {ENTRY_BATTERY_INFO, "Battery Info", false, true},
    {ENTRY_SYSTEM_INFO, "System Info", false, false},
    {ENTRY_BATTERY_REPORT, "Battery Report", false, false},
    {ENTRY_CONFIGURATION, "Configuration", false, false},
    {ENTRY_CHARGE_LIMIT, nullptr, false, false},           // the charge limit's submenu
    {ENTRY_START_AT_LOGIN, "Start at login", true, true},  // or startAtLoginUnread
    {ENTRY_KEEP_RUNNING, "Keep running when the window is closed", true, false},
    {ENTRY_SHOW_PERCENTAGE, "Show Percentage", true, false},
    {ENTRY_EXIT, "Exit", false, true},
};

// The main window's button (a command) that an entry stands for; 0 for none.
int buttonOf(int entryId) {
    switch (entryId) {
        case ENTRY_START:
            return ID_START;
        case ENTRY_STOP:
            return ID_STOP;
        case ENTRY_BATTERY_INFO:
            return ID_BATTERY_INFO;
        case ENTRY_SYSTEM_INFO:
            return ID_SYSTEM_INFO;
        case ENTRY_CONFIGURATION:
            return ID_CONFIGURATION;
        case ENTRY_EXIT:
            return ID_EXIT;
        default:
            return 0;
    }
}

void report(const char* what, const std::string& path) {
    if (ports.diagnostics != nullptr) {
        ports.diagnostics->tell(std::string("quenvor: ") + what + " " + path + ": " +
                                ports.fileSystem->lastErrorText());
    }
}

// A failed save is only reported: the changed preference stays in memory and holds until the
// program ends.
void savePreferences() {
    if (!savePanelPreferences()) {
        report("cannot save the panel preferences in", panelPreferencesPath());
    }
}

// The check mark says what happens at login: nothing where no session reads the entry.
bool startAtLoginShown() {
    return panelPreferences.startAtLogin && autostartEntryIsRead();
}

void toggleStartAtLogin() {
    if (!autostartEntryIsRead()) {
        return;  // the entry is disabled; a stale menu's choice does nothing
    }
    const bool wanted = !panelPreferences.startAtLogin;
    if (wanted ? writeAutostartEntry() : removeAutostartEntry()) {
        panelPreferences.startAtLogin = wanted;
        savePreferences();
    } else {
        report(wanted ? "cannot write the autostart entry" : "cannot remove the autostart entry",
               autostartEntryPath());
    }
    ports.statusIcon->setEntryChecked(ENTRY_START_AT_LOGIN, startAtLoginShown());
}

// Flips the value in memory first, so panelHidesClosedWindow follows the new choice even if saving
// fails.
void toggleKeepRunning() {
    panelPreferences.keepRunningWhenClosed = !panelPreferences.keepRunningWhenClosed;
    savePreferences();
    ports.statusIcon->setEntryChecked(ENTRY_KEEP_RUNNING, panelPreferences.keepRunningWhenClosed);
}

// The window that stands for the program now: the mini monitor while it is open.
void showProgramWindow() {
    const WindowHandle window = miniWindow != noWindow ? miniWindow : mainWindow;
    ports.windowSystem->showWindow(window, true);
    ports.windowSystem->raiseWindow(window);
}

}  // namespace

void buildPanelMenu(WindowProcedure mainWindowProcedure) {
    mainProcedure = mainWindowProcedure;
    for (const Entry& entry : entries) {
        if (entry.separatorBefore) {
            ports.statusIcon->addMenuSeparator();
        }
        if (entry.id == ENTRY_CHARGE_LIMIT) {
            buildChargeLimitMenu();
            continue;
        }
        const bool unread = entry.id == ENTRY_START_AT_LOGIN && !autostartEntryIsRead();
        ports.statusIcon->addMenuEntry(entry.id, unread ? startAtLoginUnread : entry.text,
                                       entry.checkable);
    }
    ports.statusIcon->setEntryChecked(ENTRY_START_AT_LOGIN, startAtLoginShown());
    ports.statusIcon->setEntryChecked(ENTRY_KEEP_RUNNING, panelPreferences.keepRunningWhenClosed);
    ports.statusIcon->setEntryChecked(ENTRY_SHOW_PERCENTAGE, panelPreferences.showPercentage);
    refreshPanelMenu();
}

void refreshPanelMenu() {
    if (ports.statusIcon == nullptr) {
        return;
    }
    StatusIcon& icon = *ports.statusIcon;
    const bool running = monitorState.runState == Running;
    // The mini monitor opens in a run with a battery, and only once.
    const bool miniCanOpen = running && miniWindow == noWindow && monitorState.runSlotSet &&
                             monitorState.runSlotSet->batteryCount >= 1;
    icon.setEntryEnabled(ENTRY_START, !running);
    icon.setEntryEnabled(ENTRY_STOP, running);  // with the mini monitor open too
    icon.setEntryEnabled(ENTRY_MINI_MONITOR, miniCanOpen);
    icon.setEntryEnabled(ENTRY_BATTERY_REPORT, !batteryReportInProgress());
    icon.setEntryEnabled(ENTRY_START_AT_LOGIN, autostartEntryIsRead());
    // Battery Info, System Info, Configuration, Show, Keep running and Exit can always
    // happen: their dialogs open over the main window, hidden or not.
    for (const int always : {ENTRY_SHOW, ENTRY_BATTERY_INFO, ENTRY_SYSTEM_INFO, ENTRY_CONFIGURATION,
                             ENTRY_KEEP_RUNNING, ENTRY_EXIT}) {
        icon.setEntryEnabled(always, true);
    }
    refreshChargeLimitMenu();
}

void runPanelEntry(int entryId) {
    if (mainWindow == noWindow || mainProcedure == nullptr) {
        return;  // the program is ending
    }
    if (entryId == StatusIcon::menuOpening || runChargeLimitEntry(entryId)) {
        // the entries are set anew below
    } else if (entryId == ENTRY_STOP && miniWindow != noWindow) {
        // The mini monitor paints the run's batteries: it closes before the run ends, the
        // main window coming back as when it is closed by hand.
        ports.windowSystem->destroyWindow(miniWindow);
        mainProcedure(mainWindow, WindowMessage{MessageKind::Command, ID_STOP, NOTIFY_CLICKED});
    } else if (const int button = buttonOf(entryId); button != 0) {
        mainProcedure(mainWindow, WindowMessage{MessageKind::Command, button, NOTIFY_CLICKED});
    } else if (entryId == ENTRY_MINI_MONITOR) {
        // The main window's double click, as start-up opens it.
        mainProcedure(mainWindow, WindowMessage{MessageKind::DoubleClick});
    } else if (entryId == ENTRY_SHOW || entryId == StatusIcon::iconActivated) {
        showProgramWindow();
    } else if (entryId == ENTRY_BATTERY_REPORT) {
        openBatteryReport();
    } else if (entryId == ENTRY_START_AT_LOGIN) {
        toggleStartAtLogin();
    } else if (entryId == ENTRY_KEEP_RUNNING) {
        toggleKeepRunning();
    } else if (entryId == ENTRY_SHOW_PERCENTAGE) {
        toggleShowPercentage();
    }
    refreshPanelMenu();
}
