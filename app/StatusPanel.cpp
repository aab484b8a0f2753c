/*
 * Turns the engine's power status and run state into the short texts of the main window.
 * refreshStatusPanel rewrites all the fields and the title in one pass, without keeping what it
 * showed before, so it can be called at any time after the window exists. Changing the comparison
 * row goes the other way, from the control into monitorState, and asks for a repaint.
 */
#include "app/StatusPanel.h"

#include <cstdio>

#include "monitor/MonitorState.h"
#include "monitor/TimeText.h"
#include "platform/Ports.h"
#include "platform/WindowSystem.h"
#include "resources/MainWindowIds.h"

namespace {

const char* powerSourceText(std::uint8_t acLineStatus) {
    // 0 is battery and 1 is mains power; other values, such as the 255 of an unknown state, read
    // as N/A.
    switch (acLineStatus) {
        case 0:
            return "Bat";
        case 1:
            return "A/C";
        default:
            return "N/A";
    }
}

const char* batteryStatusText(std::uint8_t flag) {
    // Compares the whole byte and does not test bits: 8 alone reads "Charging", while 9 falls
    // through to the default.
    switch (flag) {
        case 1:
            return "Full";
        case 2:
            return "Low";
        case 4:
            return "Crit";
        case 8:
            return "Charging";
        case 128:
            return "No Bat";
        case 255:
            return "N/A";
        default:
            return "Normal";  // 0 and every combination of bits
    }
}

const char* runStateText(RunState state) {
    switch (state) {
        case Running:
            return "Running";
        case Stopped:
            return "Stopped";
        default:
            return "Invalid status";
    }
}

// Outlives the call, so windowTitleText can return a pointer to it. A caller that needs the text
// after the next call must copy it.
char titleBuffer[64];

}  // namespace

void refreshStatusPanel(WindowHandle window) {
    WindowSystem& windows = *ports.windowSystem;
    char text[32];
    windows.setControlText(window, ID_POWER_SOURCE, powerSourceText(powerStatus.ACLineStatus));
    windows.setControlText(window, ID_BATTERY_STATUS, batteryStatusText(powerStatus.BatteryFlag));
    windows.setControlText(window, ID_RUN_STATE, runStateText(monitorState.runState));
    // Percentages end at 100; the status uses 255 for an unknown charge, which must not be shown
    // as a number.
    if (powerStatus.BatteryLifePercent <= 100) {
        std::snprintf(text, sizeof text, "%d", powerStatus.BatteryLifePercent);
        windows.setControlText(window, ID_LIFE_PERCENT, text);
    } else {
        windows.setControlText(window, ID_LIFE_PERCENT, "N/A");
    }
    formatSeconds(powerStatus.BatteryLifeTime, text, sizeof text);
    windows.setControlText(window, ID_TIME_REMAINING, text);
    formatSeconds(powerStatus.BatteryFullLifeTime, text, sizeof text);
    windows.setControlText(window, ID_TOTAL_TIME, text);
    std::snprintf(text, sizeof text, "%d", monitorState.sampleCount);
    windows.setControlText(window, ID_SAMPLE_COUNT, text);
    // Despite its id, this field shows a time: the hours a full charge would last, so 3.456
    // appears as "3.46h". Zero means there is no estimate.
    if (monitorState.totalLifeHours > 0.0f) {  // false for NaN too
        std::snprintf(text, sizeof text, "%0.2fh",
                      static_cast<double>(monitorState.totalLifeHours));
        windows.setControlText(window, ID_DISCHARGE_RATE, text);
    } else {
        windows.setControlText(window, ID_DISCHARGE_RATE, "N/A");
    }
    windows.setControlText(window, ID_RUN_TIME, monitorState.runTimeText);
    windows.setTitle(window, windowTitleText());
}

const char* windowTitleText() {
    char bracket[20];
    // On mains power the title names the source, on battery the charge, so the percentage can be
    // read from a minimised window.
    if (powerStatus.ACLineStatus == 1) {
        std::snprintf(bracket, sizeof bracket, "A/C Power");
    } else if (powerStatus.ACLineStatus == 0) {
        std::snprintf(bracket, sizeof bracket, "%d%% Charge", powerStatus.BatteryLifePercent);
    } else {
        std::snprintf(bracket, sizeof bracket, "Stopped");
    }
    std::snprintf(titleBuffer, sizeof titleBuffer, "%s - [%s]", "Quenvor", bracket);
    return titleBuffer;
}

void selectComparisonRate(WindowHandle window) {
    // The row number is the index into the rate table, whose 19 rows were added to the list in
    // order.
    const int row = ports.windowSystem->comboSelection(window, ID_COMPARISON);
    // The drop-down list always has a selection; anything else keeps row 0's meaning.
    monitorState.comparisonIndex = row >= 0 && row < 19 ? row : 0;
    // The new line appears through the following paint, which reads comparisonIndex, so the index
    // has to be stored first.
    ports.windowSystem->invalidate(window, true);
}
