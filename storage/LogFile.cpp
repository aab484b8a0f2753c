#include "storage/LogFile.h"

#include <cstdio>

#include "app/MainWindow.h"
#include "monitor/MonitorState.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"
#include "platform/ShellOpen.h"

namespace {

// Set while the box for a file that cannot be created is open: ticks that fall due in
// its modal loop do not stack another.
bool createFailureBoxOpen = false;

void append(std::string& text, const char* format, auto... values) {
    char line[400];
    std::snprintf(line, sizeof line, format, values...);
    text += line;
}

}  // namespace

std::string logText(int& lines) {
    std::string text = "Unique ID, Manufacturer, Chemistry, Voltage (Volts)\r\n";
    for (const SlotDescription& slot : monitorState.slotDescriptions) {
        if (slot.voltage == 0.0f) {
            continue;
        }
        append(text, "%.49s, %.49s, %.49s, ", slot.uniqueIdText, slot.manufacturerText,
               slot.chemistryText);
        if (slot.voltage == -1.0f) {
            text += "N/A\r\n";
        } else {
            append(text, "%0.2f\r\n", static_cast<double>(slot.voltage));
        }
    }
    text += "\r\n";
    text += "Date, Time, %Charge, Total life(hours), Remaining life(sec)\r\n";

    const SampleHistory& history = monitorState.history;
    const int next = history.historyNext;
    lines = 0;
    for (int i = (next + 1) % SampleHistory::capacity; i != next;
         i = (i + 1) % SampleHistory::capacity) {
        if (history.historyPercent[i] == -1) {
            continue;
        }
        const SystemTime& t = history.historyTime[i];
        append(text, "%04d-%02d-%02d, %02d:%02d:%02d, %d%%, %0.2f, %d\r\n", t.year, t.month, t.day,
               t.hour, t.minute, t.second, history.historyPercent[i],
               static_cast<double>(history.historyTotalLifeHours[i]),
               history.historyRemainingSecs[i]);
        ++lines;
    }
    return text;
}

void writeLog(WindowHandle window, int quiet) {
    int lines = 0;
    const std::string text = logText(lines);
    if (!ports.fileSystem->replaceFile(logFilePath, text)) {
        if (!createFailureBoxOpen) {
            char message[400];
            std::snprintf(message, sizeof message,
                          "Could not create the Battery monitor logfile\n%s", logFilePath.c_str());
            createFailureBoxOpen = true;
            ports.messageBoxes->show(window, message, "Error writing logfile to disk",
                                     MessageButtons::Ok, MessageIcon::None);
            createFailureBoxOpen = false;
        }
        return;
    }
    if (quiet) {
        return;
    }
    if (lines == 0) {
        ports.messageBoxes->show(window,
                                 "There are no logged results to view.\nRun Quenvor for a "
                                 "period before viewing the log.",
                                 "No log entries", MessageButtons::Ok, MessageIcon::Information);
        return;
    }
    ports.shellOpen->open(logFilePath, [window](bool succeeded) {
        if (!succeeded) {
            ports.messageBoxes->show(
                window,
                "Could not start your default text editor (eg. Notepad)\nor you have not "
                "default editor for '.txt' files.You can open the log file, (quenvorlog.txt) "
                "manually",
                "Error", MessageButtons::Ok, MessageIcon::Warning);
        }
    });
}
