/*
 * Makes the battery report in two steps that each finish in a callback: the status reader is run
 * to write the file, then the desktop is asked to open it. Before the first step it checks that no
 * report is under way, that the history has something to show and that there is a path to write
 * to. A flag spans the reader's run and is cleared when its end is reported. A step that fails
 * ends the chain with a warning box owned by the main window.
 */
#include "panel/BatteryReportEntry.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "history/HistoryRecorder.h"
#include "monitor/BackgroundReading.h"
#include "monitor/MonitorState.h"
#include "monitor/RunControl.h"
#include "panel/PanelMenu.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/HistoryStore.h"
#include "platform/MessageBox.h"
#include "platform/Ports.h"
#include "platform/ProgramStart.h"
#include "platform/ShellOpen.h"
#include "storage/OwnFiles.h"
#include "storage/Settings.h"

namespace {

constexpr const char* caption = "Battery Report";
constexpr const char* statusReader = "quenvor-status";

// True from just before the status reader is started until reportMade hears of its end; opening
// the finished file is no longer covered by it.
bool inProgress = false;

void tellUser(const std::string& text) {
    // The main window owns the box even while hidden, so that it stays in the program's
    // reach.
    ports.messageBoxes->show(mainWindow, text.c_str(), caption, MessageButtons::Ok,
                             MessageIcon::Warning);
}

// The local time hh:mm that lies secondsAhead from now, rounded up to the minute.
std::string localClockAhead(std::int64_t secondsAhead) {
    const SystemTime now = ports.clock->localTime();
    const std::int64_t secondsOfDay = now.hour * 3600 + now.minute * 60 + now.second;
    // Adding 59 before the division rounds up, and the remainder by 1440 carries past midnight. At
    // 10:00:30 with 65 seconds ahead, 36030 + 65 + 59 gives minute 602, shown as 10:02; at
    // 23:59:30 with 90 ahead, minute 1441 becomes 00:01.
    const std::int64_t minutes = ((secondsOfDay + secondsAhead + 59) / 60) % (24 * 60);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return text;
}

// The history holds no battery yet: a minute's rows are written once the minute has
// turned, at the first reading after it (a sample of the run, or the reading taken once
// a minute outside one).
void tellNoHistoryYet() {
    const std::int64_t now = ports.clock->utcSeconds();
    // The oldest minute still pending is the first that will be written; with none pending, the
    // current minute stands in, cut down to its start.
    const std::int64_t firstMinute = historyRecorder.pending.empty()
                                         ? now - now % 60
                                         : historyRecorder.pending.front().minuteStart;
    const std::uint32_t gapMs = monitorState.runState == Running
                                    ? sampleIntervalMs(settings.record.sampleTimeSec)
                                    : readingIntervalMs;
    // Milliseconds are rounded up to whole seconds, so 1500 counts as 2 and the promised time is
    // not too early by a fraction.
    const std::int64_t readingGap = (static_cast<std::int64_t>(gapMs) + 999) / 1000;
    // The minute must end and one more reading must follow. With nothing pending, 5 seconds into a
    // minute and outside a run, that is 60 + 60 - 5 = 115 seconds ahead. A moment already past is
    // given as now.
    const std::int64_t ready = firstMinute + 60 + readingGap;
    tellUser(
        "There is no battery history to report yet.\n\nQuenvor writes the history a minute "
        "at a time, once the minute has ended: the first minute will be there by about " +
        localClockAhead(ready > now ? ready - now : 0) + ". Choose Battery Report again then.");
}

void tellNotFound(const std::string& beside) {
    tellUser(std::string("The battery report is made by ") + statusReader +
             ", which was found neither beside Quenvor (" + beside +
             ") nor on PATH.\n\n"
             "In a source folder, build it with \"make\" (or \"cmake --build build --target "
             "quenvor-status\"); otherwise install Quenvor's package, which holds it.");
}

// The last line the status reader wrote to standard error, without its name.
std::string lastLine(std::string output) {
    while (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    const std::size_t start = output.rfind('\n');
    // Without a line break the whole text is the last line; empty output stays empty, which makes
    // the caller fall back on the exit status.
    std::string line = start == std::string::npos ? output : output.substr(start + 1);
    const std::string prefix = std::string(statusReader) + ": ";
    if (line.rfind(prefix, 0) == 0) {
        line.erase(0, prefix.size());
    }
    return line;
}

// Takes the end of the status reader's run. The caller passes the executable's folder as program,
// and it is used just to name the place that was searched.
void reportMade(const std::string& path, const std::string& program, const ProgramEnd& end) {
    // Cleared and shown in the menu before any box opens, so the entry does not stay blocked while
    // the user reads a message.
    inProgress = false;
    refreshPanelMenu();
    if (!end.started) {
        tellNotFound(program);
        return;
    }
    if (end.exitStatus != 0) {
        const std::string why = lastLine(end.errorOutput);
        tellUser("The battery report could not be made" +
                 (why.empty() ? std::string(" (") + statusReader + " exited with status " +
                                    std::to_string(end.exitStatus) + ")"
                              : ": " + why) +
                 ".\n\nSee that the folder " +
                 path.substr(0, path.rfind(ports.fileSystem->pathSeparator())) +
                 " can be written, then choose Battery Report again.");
        return;
    }
    // The answer may come after this function has returned, so the callback holds its own copy of
    // the path.
    ports.shellOpen->open(path, [path](bool succeeded) {
        if (!succeeded) {
            tellUser("The battery report was written to\n" + path +
                     "\nbut the desktop could not open it (xdg-open failed).\n\nOpen that file "
                     "in a web browser, or set the desktop's program for HTML files "
                     "(xdg-mime default BROWSER.desktop text/html).");
        }
    });
}

}  // namespace

bool batteryReportInProgress() {
    return inProgress;
}

void openBatteryReport() {
    if (inProgress) {
        return;
    }
    // A store that failed is left to the status reader, which says why it cannot read it.
    if (ports.historyStore != nullptr && !historyRecorder.waiting &&
        ports.historyStore->batteries().empty()) {
        tellNoHistoryYet();
        return;
    }
    const std::string path = batteryReportPath();
    if (path.empty()) {
        tellUser(
            "The battery report cannot be written: there is no home folder, nor "
            "XDG_STATE_HOME, to hold it.");
        return;
    }
    FileSystem& files = *ports.fileSystem;
    const std::string folder = files.executableFolder();
    const std::string beside = folder + files.pathSeparator() + statusReader;
    // A reader beside the running program comes first; otherwise the bare name is passed on, to be
    // looked up on PATH.
    const std::string program = files.isFile(beside) ? beside : std::string(statusReader);
    // Set before the run starts: if the end were reported from inside run, setting it afterwards
    // would leave the flag on for good.
    inProgress = true;
    ports.programStart->run(program, {"--report", path}, [path, folder](const ProgramEnd& end) {
        reportMade(path, folder, end);
    });
}
