/*
 * Formats one slot's tooltip into the shared miniTipText, from the run's set as last queried; it
 * does not query the batteries itself. Time and voltage start as "N/A" and are replaced only when
 * their reading is valid and known.
 */
#include "mini/MiniTipText.h"

#include <cstdio>

#include "battery/SlotRateText.h"
#include "mini/MiniBars.h"
#include "mini/MiniMonitorState.h"
#include "monitor/MonitorState.h"
#include "monitor/TimeText.h"

void buildMiniTipText(int slot) {
    // Emptied first, so a refused request does not leave the previous bar's text behind.
    miniTipText[0] = '\0';
    if (!monitorState.runSlotSet || slot < 0 || slot >= BatterySlotSet::slotCount) {
        return;
    }
    const BatterySlotSet& set = *monitorState.runSlotSet;
    const BatteryStatus& status = set.status[slot];
    const int charge = miniWholePercent(set.percent[slot]);

    char time[24] = "N/A";
    if (set.estimatedTimeValid[slot] && set.estimatedTime[slot] != BATTERY_UNKNOWN_TIME) {
        formatHoursMinutesSeconds(set.estimatedTime[slot], time, sizeof time);
    }
    char rate[32];
    formatSlotRate(set, slot, rate, sizeof rate);
    char volts[24] = "N/A";
    if (set.statusValid[slot] && status.Voltage != BATTERY_UNKNOWN_VOLTAGE) {
        // Millivolts to volts: 11400 gives "11.40".
        std::snprintf(volts, sizeof volts, "%.2f", status.Voltage * 0.001);
    }

    // The percent sign stands before the number: "%85 - ...".
    if (powerStatus.ACLineStatus == AC_LINE_ONLINE) {
        std::snprintf(miniTipText, sizeof miniTipText,
                      "%%%d - charging \n%s Volts - %s charge rate \n"
                      "Double click to return to main window",
                      charge, volts, rate);
    } else {
        // Any line status other than online lands here, including the unknown 255 that Clear sets.
        std::snprintf(miniTipText, sizeof miniTipText,
                      "%%%d - %s remaining \n%s Volts - %s discharge rate \n"
                      "Double click to return to main window",
                      charge, time, volts, rate);
    }
}
