/*
 * Runs the main window from creation to quit. runQuenvor creates it, sets up the engine and the
 * chart, loads the settings, starts what the switches or settings ask for, and enters the message
 * loop. From then on mainWindowProc passes each message to the engine, the dialogs or the painting
 * code. The engine reaches the display through the hooks installed in initMainWindow. Destroying
 * the window leads to shutDown, which stops the run, saves the settings and ends the loop.
 */
#include "app/MainWindow.h"

#include "app/ChargeChart.h"
#include "app/CommandLine.h"
#include "app/ComparisonRateTable.h"
#include "app/DrawingObjects.h"
#include "app/StatusPanel.h"
#include "dialogs/Dialogs.h"
#include "dialogs/Help.h"
#include "mini/MiniMonitor.h"
#include "monitor/BackgroundReading.h"
#include "monitor/DisplayHooks.h"
#include "monitor/MonitorState.h"
#include "monitor/RunControl.h"
#include "panel/Panel.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/OsVersion.h"
#include "platform/Ports.h"
#include "resources/MainWindowIds.h"
#include "resources/MainWindowTemplate.h"
#include "storage/LogFile.h"
#include "storage/OwnFiles.h"
#include "storage/SaveFailureBox.h"
#include "storage/Settings.h"
#include "storage/SharedStatusBlock.h"

// These three describe the chart's present size for the painting code. They are zero until
// computeChartMetrics runs and must be recomputed whenever the control is resized.
Rect chartRect{0, 0, 0, 0};
float pixelsPerPercent = 0.0f;
float pixelsPerSample = 0.0f;

namespace {

constexpr int helpContextMainWindow = 2000;

void computeChartMetrics(WindowHandle window) {
    const Rect control = ports.windowSystem->controlRect(window, ID_CHART);
    chartRect = Rect{0, 0, control.right - control.left, control.bottom - control.top};
    // One border pixel is left out on either side. A control 302 pixels high gives 3 pixels per
    // percent.
    pixelsPerPercent = static_cast<float>(chartRect.bottom - chartRect.top - 2) * 0.01f;
    pixelsPerSample = static_cast<float>(chartRect.right - chartRect.left - 2) * 0.01f;
}

void runCommand(WindowHandle window, int id, int notification) {
    switch (id) {
        case ID_HELP:
            showHelp(window, helpContextMainWindow);
            break;
        case ID_EXIT:
            // Only destroys the window; the Destroy message then runs shutDown, so every way out
            // shares one ending.
            ports.windowSystem->destroyWindow(window);
            break;
        case ID_SYSTEM_INFO:
            openSystemInfoDialog(window);
            break;
        case ID_START:
            Start(window);
            break;
        case ID_STOP:
            Stop(window);
            break;
        case ID_CLEAR:
            Clear(window);
            break;
        case ID_VIEW_LOG:
            writeLog(window, 0, monitorState.history, monitorState.slotDescriptions);
            break;
        case ID_COMPARISON:
            // The selector reports other events under the same id; only a changed row matters.
            if (notification == NOTIFY_SELECTION_CHANGED) {
                selectComparisonRate(window);
            }
            break;
        case ID_ABOUT:
            openAboutDialog(window);
            break;
        case ID_BATTERY_INFO:
            openBatteryInfoDialog(window);
            break;
        case ID_CONFIGURATION:
            openConfigurationDialog(window);
            break;
        default:
            break;
    }
}

// Start and Clear are available only between runs and Stop only during one, so the samples cannot
// be cleared from the window while a run adds to them.
void enableRunControls(WindowHandle window, bool running) {
    ports.windowSystem->enableControl(window, ID_START, !running);
    ports.windowSystem->enableControl(window, ID_STOP, running);
    ports.windowSystem->enableControl(window, ID_CLEAR, !running);
}

void showRunTime(WindowHandle window) {
    ports.windowSystem->setControlText(window, ID_RUN_TIME, monitorState.runTimeText);
}

// The run is stopped first, while the window and the shared block still exist. A failed save is
// reported but does not keep the program open, and the quit is posted last.
void shutDown(WindowHandle window) {
    Stop(window);
    if (settings.save() != 0) {
        showSaveFailure(window);
    }
    // The drawing objects are plain values: nothing to release.
    sharedStatusBlock.reset();
    ports.windowSystem->postQuit(0);
}

}  // namespace

std::string endWithoutDisplay() {
    std::string line = "quenvor: the X11 display went away; ";
    if (settings.save() != 0) {
        // Read straight after the failed save, before another file operation can replace the
        // error. The text goes back to the caller because no message box can appear without a
        // display.
        line += "the settings could not be saved: " + ports.fileSystem->lastErrorText();
    } else {
        line += "the settings are saved";
    }
    sharedStatusBlock.reset();
    return line;
}

DisplayHooks windowLayerDisplayHooks() {
    return DisplayHooks{refreshStatusPanel, paintChart, repaintMiniMonitor, enableRunControls,
                        showRunTime};
}

void initMainWindow(WindowHandle window) {
    // Installed first, so that the engine calls below already find their hooks filled.
    displayHooks = windowLayerDisplayHooks();
    setUpOwnFiles();
    Clear(window);
    monitorState.runState = Stopped;
    monitorState.runSlotSet.reset();
    // Needs the chart control to exist; later size changes go through layoutChart.
    computeChartMetrics(window);
    createDrawingObjects(ports.windowSystem->logicalDpiY());
    // Adds the rows in table order, which makes the selected row number usable as an index into
    // the table.
    for (const ComparisonRateTable::Row& row : ComparisonRateTable::rows) {
        ports.windowSystem->addComboRow(window, ID_COMPARISON, row.label);
    }
    monitorState.comparisonIndex = 0;
    ports.windowSystem->setComboSelection(window, ID_COMPARISON, 0);
    const VersionInfo version = ports.osVersion->read();
    // Only a warning: set-up carries on once the box is closed.
    if (version.platformId == PLATFORM_WIN32_NT && version.majorVersion == 4) {
        ports.messageBoxes->show(window,
                                 "Warning: Quenvor is not compatible with WindowsNT3 or NT4\n"
                                 "Windows98 or Windows2000 is required to sample the battery\n"
                                 "charge level. Sorry.",
                                 "Warning - WindowsNT not compatible", MessageButtons::Ok,
                                 MessageIcon::Warning);
    }
    // Lives until shutDown or endWithoutDisplay resets it; resetting it when it is already empty
    // does nothing.
    sharedStatusBlock = std::make_unique<SharedStatusBlock>();
    startBackgroundReadings(window);
    // No run is active yet, so there is nothing to stop.
    ports.windowSystem->enableControl(window, ID_STOP, false);
    ports.windowSystem->setMinimumSize(window, 300, 390);
}

// True means the message is dealt with; false leaves the default handling to follow, which for
// Close destroys the window.
bool mainWindowProc(WindowHandle window, const WindowMessage& message) {
    switch (message.kind) {
        case MessageKind::Create:
            return true;
        case MessageKind::Destroy:
            shutDown(window);
            return true;
        case MessageKind::Size:
            layoutChart(window, message.width, message.height);
            return false;
        case MessageKind::Paint:
            paintMainWindow(window);
            return false;
        case MessageKind::Command:
            runCommand(window, message.id, message.notification);
            return true;
        case MessageKind::Timer:
            dispatchTimer(window, message.id);
            return true;
        case MessageKind::DoubleClick:
            openMiniMonitor(window);
            return false;
        case MessageKind::Close:
            // Hiding the window and returning true keeps it from being destroyed, so a run goes on
            // behind the panel icon.
            if (panelHidesClosedWindow()) {
                ports.windowSystem->showWindow(window, false);  // the panel icon brings it back
                return true;
            }
            return false;  // the default destroys the window: the same end as "Exit"
        default:
            break;
    }
    return false;
}

void layoutChart(WindowHandle window, int clientWidth, int clientHeight) {
    // The details group's right edge fixes the chart's left. With that edge at 200 in a client
    // area 800 wide, the chart starts at 210, is 580 wide and ends at 790.
    const int gx = ports.windowSystem->controlRect(window, ID_DETAILS_GROUP).right;
    ports.windowSystem->moveControl(window, ID_CHART, gx + 10, 10, clientWidth - gx - 20,
                                    clientHeight - 20);
    // Must follow the move, since it measures the control where it now stands.
    computeChartMetrics(window);
}

void paintMainWindow(WindowHandle window) {
    refreshStatusPanel(window);
    paintChart(window);
}

int runQuenvor(int argc, const char* const* argv) {
    parseCommandLine(argc, argv);
    // Empty texts and zero voltages make the descriptions valid before any run has filled them;
    // "View log" can pass them on at that point.
    for (SlotDescription& description : monitorState.slotDescriptions) {
        description.uniqueIdText[0] = '\0';
        description.manufacturerText[0] = '\0';
        description.chemistryText[0] = '\0';
        description.voltage = 0.0f;
    }
    mainWindow = ports.windowSystem->createWindow(mainWindowTemplate, mainWindowProc, noWindow);
    // Nothing has been set up yet, so there is nothing to undo before returning.
    if (mainWindow == noWindow) {
        return 1;
    }
    initMainWindow(mainWindow);
    // In the panel only, where the desktop has a status area, the icon shows the window when
    // clicked. Asked before the icon is shown, when no panel is talking to it yet.
    const bool inPanelOnly = inPanelSwitchGiven(argc, argv) && panelIconShown();
    setUpPanel();
    ports.windowSystem->showWindow(mainWindow, !inPanelOnly);
    ports.windowSystem->setTitle(mainWindow, windowTitleText());
    // Has to come before the two checks below, which read the start-up choices from the record.
    settings.load();  // a missing or unreadable file leaves the defaults
    // The switch is used up here, so it cannot start a second run later.
    if (runSwitchGiven || settings.record.startSamplingOnRun == 1) {
        runSwitchGiven = false;
        Start(mainWindow);
    }
    // Comes after the run has been started, because the mini monitor needs one. It sends the
    // message of a real double click, so both ways of opening share one path.
    if (miniSwitchGiven || settings.record.startMiniOnRun == 1) {
        miniSwitchGiven = false;
        mainWindowProc(mainWindow, WindowMessage{MessageKind::DoubleClick});
    }
    return ports.windowSystem->runMessageLoop();
}
