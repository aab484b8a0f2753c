#include "panel/PanelMenu.h"

#include <cstdio>
#include <string>

#include "mini/MiniMonitorState.h"
#include "monitor/MonitorState.h"
#include "panel/Autostart.h"
#include "panel/ChargeLimitMenu.h"
#include "panel/PanelIcon.h"
#include "panel/PanelPreferences.h"
#include "platform/Diagnostics.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/ProgramStart.h"
#include "platform/StatusIcon.h"
#include "resources/MainWindowIds.h"

namespace {

// The main window's procedure, which the entries of its buttons send their commands to.
WindowProcedure mainProcedure = nullptr;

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
    {ENTRY_CHARGE_LIMIT, nullptr, false, false},  // the charge limit's submenu
    {ENTRY_START_AT_LOGIN, "Start at login", true, true},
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

void savePreferences() {
    if (!savePanelPreferences()) {
        report("cannot save the panel preferences in", panelPreferencesPath());
    }
}

void toggleStartAtLogin() {
    const bool wanted = !panelPreferences.startAtLogin;
    if (wanted ? writeAutostartEntry() : removeAutostartEntry()) {
        panelPreferences.startAtLogin = wanted;
        savePreferences();
    } else {
        report(wanted ? "cannot write the autostart entry" : "cannot remove the autostart entry",
               autostartEntryPath());
    }
    ports.statusIcon->setEntryChecked(ENTRY_START_AT_LOGIN, panelPreferences.startAtLogin);
}

void toggleKeepRunning() {
    panelPreferences.keepRunningWhenClosed = !panelPreferences.keepRunningWhenClosed;
    savePreferences();
    ports.statusIcon->setEntryChecked(ENTRY_KEEP_RUNNING, panelPreferences.keepRunningWhenClosed);
}

// The report of the history, as the desktop entry's "Battery Report" action makes it: the
// status reader beside this program (a build folder, an installed one), else on PATH.
void openBatteryReport() {
    const std::string beside =
        ports.fileSystem->executableFolder() + ports.fileSystem->pathSeparator() + "quenvor-status";
    const std::string program = ports.fileSystem->isFile(beside) ? beside : "quenvor-status";
    if (ports.programStart == nullptr || !ports.programStart->start(program, {"--report"})) {
        if (ports.diagnostics != nullptr) {
            ports.diagnostics->tell("quenvor: cannot start " + program + " --report");
        }
    }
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
        ports.statusIcon->addMenuEntry(entry.id, entry.text, entry.checkable);
    }
    ports.statusIcon->setEntryChecked(ENTRY_START_AT_LOGIN, panelPreferences.startAtLogin);
    ports.statusIcon->setEntryChecked(ENTRY_KEEP_RUNNING, panelPreferences.keepRunningWhenClosed);
    ports.statusIcon->setEntryChecked(ENTRY_SHOW_PERCENTAGE, panelPreferences.showPercentage);
    refreshPanelMenu();
}

void refreshPanelMenu() {
    if (ports.statusIcon == nullptr) {
        return;
    }
    const bool mainShown = miniWindow == noWindow;
    const bool running = monitorState.runState == Running;
    ports.statusIcon->setEntryEnabled(ENTRY_START, mainShown && !running);
    ports.statusIcon->setEntryEnabled(ENTRY_STOP, mainShown && running);
    ports.statusIcon->setEntryEnabled(ENTRY_MINI_MONITOR, mainShown);
    ports.statusIcon->setEntryEnabled(ENTRY_BATTERY_INFO, mainShown);
    ports.statusIcon->setEntryEnabled(ENTRY_SYSTEM_INFO, mainShown);
    ports.statusIcon->setEntryEnabled(ENTRY_CONFIGURATION, mainShown);
    refreshChargeLimitMenu();
}

void runPanelEntry(int entryId) {
    if (mainWindow == noWindow || mainProcedure == nullptr) {
        return;  // the program is ending
    }
    if (entryId == StatusIcon::menuOpening || runChargeLimitEntry(entryId)) {
        // the entries are set anew below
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
