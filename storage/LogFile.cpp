#include "storage/LogFile.h"

#include <bit>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Diagnostics.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"
#include "platform/ShellOpen.h"

std::string logFilePath;

namespace {

// Set while the box for a file that cannot be created is open: ticks that fall due in
// its modal loop do not stack another.
bool createFailureBoxOpen = false;

// Set from a failed write until a write works: the cause goes to standard error once a
// streak.
bool writeFailureTold = false;

// The log file's line of a history entry as it was last written, with the values it was
// made from: a rewrite formats only the entries whose values changed since.
struct LogLine {
    std::int32_t percent;
    SystemTime time;
    std::int32_t remainingSecs;
    float totalLifeHours;
    std::uint8_t length;  // 0: not made yet
    char text[127];
};

LogLine logLines[SampleHistory::capacity];

void appendNumber(std::string& text, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// A non-negative number with leading zeros to width digits, as "%0*d" prints it.
void appendPadded(std::string& text, int value, int width) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const int length = static_cast<int>(end - digits);
    if (value >= 0 && length < width) {
        text.append(static_cast<std::size_t>(width - length), '0');
    }
    text.append(digits, end);
}

// Two decimals, exactly as "%0.2f" rounds them (to_chars' fixed form is printf's).
void appendHundredths(std::string& text, float value) {
    char digits[64];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                                   std::chars_format::fixed, 2)
                         .ptr;
    text.append(digits, end);
}

// The compiler checks every format against its values.
__attribute__((format(printf, 2, 3))) void append(std::string& text, const char* format, ...) {
    char line[400];
    std::va_list values;
    va_start(values, format);
    std::vsnprintf(line, sizeof line, format, values);
    va_end(values);
    text += line;
}

// "%04d-%02d-%02d, %02d:%02d:%02d, %d%%, %0.2f, %d" without printf's cost: this runs for
// every new sample.
void appendSampleLine(std::string& text, const SampleHistory& history, int i) {
    const SystemTime& t = history.historyTime[i];
    appendPadded(text, t.year, 4);
    text += '-';
    appendPadded(text, t.month, 2);
    text += '-';
    appendPadded(text, t.day, 2);
    text += ", ";
    appendPadded(text, t.hour, 2);
    text += ':';
    appendPadded(text, t.minute, 2);
    text += ':';
    appendPadded(text, t.second, 2);
    text += ", ";
    appendNumber(text, history.historyPercent[i]);
    text += "%, ";
    appendHundredths(text, history.historyTotalLifeHours[i]);
    text += ", ";
    appendNumber(text, history.historyRemainingSecs[i]);
    text += "\r\n";
}

// Whether line was made from entry i's values as they are now (compared as bytes, so that
// a NaN in the total life compares equal to itself).
bool madeFrom(const LogLine& line, const SampleHistory& history, int i) {
    return line.length > 0 && line.percent == history.historyPercent[i] &&
           line.remainingSecs == history.historyRemainingSecs[i] &&
           std::bit_cast<std::uint32_t>(line.totalLifeHours) ==
               std::bit_cast<std::uint32_t>(history.historyTotalLifeHours[i]) &&
           std::memcmp(&line.time, &history.historyTime[i], sizeof line.time) == 0;
}

void makeLine(LogLine& line, const SampleHistory& history, int i) {
    std::string text;
    appendSampleLine(text, history, i);
    line.percent = history.historyPercent[i];
    line.time = history.historyTime[i];
    line.remainingSecs = history.historyRemainingSecs[i];
    line.totalLifeHours = history.historyTotalLifeHours[i];
    const bool fits = text.size() <= sizeof line.text;
    line.length = fits ? static_cast<std::uint8_t>(text.size()) : 0;
    if (fits) {
        std::memcpy(line.text, text.data(), text.size());
    }
}

}  // namespace

std::string logText(const SampleHistory& history, std::span<const SlotDescription> slots,
                    int& lines) {
    std::string text = "Unique ID, Manufacturer, Chemistry, Voltage (Volts)\r\n";
    for (const SlotDescription& slot : slots) {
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

    const int next = history.historyNext;
    text.reserve(text.size() + SampleHistory::capacity * 48);
    lines = 0;
    for (int i = (next + 1) % SampleHistory::capacity; i != next;
         i = (i + 1) % SampleHistory::capacity) {
        if (history.historyPercent[i] == -1) {
            continue;
        }
        LogLine& line = logLines[i];
        if (!madeFrom(line, history, i)) {
            makeLine(line, history, i);
        }
        if (line.length > 0) {
            text.append(line.text, line.length);
        } else {
            appendSampleLine(text, history, i);  // too long to keep
        }
        ++lines;
    }
    return text;
}

void writeLog(WindowHandle window, int quiet, const SampleHistory& history,
              std::span<const SlotDescription> slots) {
    int lines = 0;
    const std::string text = logText(history, slots, lines);
    // Rewritten after every sample with auto-logging: no disk flush each time.
    if (!ports.fileSystem->replaceFile(logFilePath, text, FileSystem::Durability::Cached)) {
        if (!writeFailureTold && ports.diagnostics != nullptr) {
            ports.diagnostics->tell("quenvor: Error writing logfile to disk: " + logFilePath +
                                    ": " + ports.fileSystem->lastErrorText());
        }
        writeFailureTold = true;
        if (!createFailureBoxOpen) {
            const std::string message =
                "Could not create the Battery monitor logfile\n" + logFilePath;
            createFailureBoxOpen = true;
            ports.messageBoxes->show(window, message.c_str(), "Error writing logfile to disk",
                                     MessageButtons::Ok, MessageIcon::None);
            createFailureBoxOpen = false;
        }
        return;
    }
    writeFailureTold = false;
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
