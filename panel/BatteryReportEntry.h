#pragma once

// "Battery Report" of the panel's menu: quenvor-status writes the history's report to the
// state folder, then the desktop opens it. Each way it can fail ends in a message box that
// says why and what to do: the status reader not found, no history yet (and when the
// first rows will be there), the report not written, the file not opened (named).
void openBatteryReport();

// Whether a report is being made now (the entry waits for it to end).
bool batteryReportInProgress();
