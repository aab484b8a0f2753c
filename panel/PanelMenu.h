#pragma once

#include "platform/WindowSystem.h"

// The panel icon's menu entries. The entries of the main window's buttons do what those
// buttons do.
enum PanelEntry {
    ENTRY_SHOW = 1,  // shows and raises the main window (the mini monitor when it is open)
    ENTRY_START,
    ENTRY_STOP,  // with the mini monitor open, closes it first
    ENTRY_MINI_MONITOR,
    ENTRY_BATTERY_INFO,
    ENTRY_SYSTEM_INFO,
    ENTRY_BATTERY_REPORT,  // the history's report in the browser: BatteryReportEntry.h
    ENTRY_CONFIGURATION,
    ENTRY_START_AT_LOGIN,  // check mark; disabled where no session reads the entry
    ENTRY_KEEP_RUNNING,    // check mark
    ENTRY_EXIT,
    ENTRY_CHARGE_LIMIT,  // the submenu
    ENTRY_CHARGE_OFF,    // check marks, one at a time: the limit in effect
    ENTRY_CHARGE_60,
    ENTRY_CHARGE_80,
    ENTRY_CHARGE_90,
    ENTRY_CHARGE_CUSTOM,
    ENTRY_CHARGE_FULL_ONCE,
    ENTRY_CHARGE_BY_TLP,     // disabled: TLP sets the thresholds
    ENTRY_CHARGE_BY_UPOWER,  // disabled: UPower sets them
    ENTRY_SHOW_PERCENTAGE,   // check mark: the percent on the icon
};

// Adds the entries to the icon's menu, the check marks as the preferences hold them; the
// entries of the main window's buttons send their commands to mainWindowProcedure.
void buildPanelMenu(WindowProcedure mainWindowProcedure);

// Enables each entry exactly when its action can happen: "Start" without a run, "Stop"
// during one (the mini monitor open or not), "Mini Monitor" during a run with a battery
// while it is not open, "Battery Report" while none is being made, "Start at login" where
// a session reads the entry; the others always.
void refreshPanelMenu();

// What the user chose in the icon: an entry, or a click on the icon itself.
void runPanelEntry(int entryId);
