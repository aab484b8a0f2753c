// quenvor-status: prints the battery readings that a running monitor publishes in its
// shared record, for people, for status bars (--json) and for Prometheus (--openmetrics).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/Ports.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxSharedMemory.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "resources/ProductIdentity.h"
#include "storage/OwnFiles.h"
#include "tools/quenvor-status/HistoryCommand.h"
#include "tools/quenvor-status/SettledRead.h"
#include "tools/quenvor-status/SharedStatusMetrics.h"
#include "tools/quenvor-status/SharedStatusText.h"

namespace {

// The help text lists these values for scripts that test them, so a change here needs the same
// change there.
constexpr int exitPrinted = 0;
constexpr int exitNoRecord = 1;
constexpr int exitNoSampleYet = 2;
constexpr int exitNoMonitor = 3;
constexpr int exitUsage = 64;

// Wrapped at 80 columns; a sentence starts on a line of its own and runs on as far as
// each line holds.
constexpr const char* help =
    "usage: quenvor-status [--json | --openmetrics] [--section NAME]\n"
    "       quenvor-status --history [--json | --csv] [--since YYYY-MM-DD]\n"
    "       quenvor-status --report [FILE.html]\n"
    "       quenvor-status --help | --version\n"
    "Prints what the running monitor published after its last sample: every field of\n"
    "its shared record, as text, or with --json as one JSON object whose \"live\" field\n"
    "says whether a monitor holds the record, or with --openmetrics in the Prometheus\n"
    "text format for node_exporter's textfile collector (printed whatever the exit\n"
    "status; the gauge quenvor_record_live says whether a monitor holds the record).\n"
    "The record is $XDG_RUNTIME_DIR/QuenvorInterface, or without XDG_RUNTIME_DIR the\n"
    "shared memory object /QuenvorInterface-UID; --section NAME reads the record of\n"
    "that name instead.\n"
    "Exit status:\n"
    "  0   printed\n"
    "  1   no record (none, or one that no monitor of yours made: not a regular file\n"
    "      of 2344 bytes owned by you)\n"
    "  2   a monitor runs but has not published a sample yet\n"
    "  3   no monitor running: the record was left by one that ended without removing\n"
    "      it (with --json it is printed, with \"live\":false; with --openmetrics with\n"
    "      quenvor_record_live 0)\n"
    "  64  bad usage: a line on standard error says what is wrong\n"
    "\n"
    "The history the monitor records: $XDG_STATE_HOME/quenvor/history.sqlite.\n"
    "--history prints each battery's capacity over time, as text, or with --json or\n"
    "--csv for scripts; --since YYYY-MM-DD starts at that local date; with --sleep,\n"
    "the sleeps and the charge each used instead.\n"
    "--report writes the battery report, one HTML page, to FILE.html, or without a\n"
    "file to $XDG_STATE_HOME/quenvor/battery-report.html and opens it with xdg-open.\n"
    "Both exit with 1 when there is no history to read or the report cannot be\n"
    "written.\n";

// xdg-open with path, waited for: true when it reports success.
bool openWithDesktop(const std::string& path) {
    // Sends out text still waiting in the stdio buffers, so that it comes before anything xdg-open
    // prints.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // execlp returns only when it fails. _exit then ends the child without running the exit
        // handlers or flushing the stdio buffers copied from the parent, and 127 reaches the
        // parent as a failure.
        execlp("xdg-open", "xdg-open", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first. A child
    // killed by a signal counts as a failure.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gathers what runHistoryCommand needs and returns its exit code unchanged. The global ports
// points at the local fileSystem meanwhile, so each way out of this function has to pass the reset
// at the end, or the pointer would outlive its object.
int historyCommand(int argc, char** argv) {
    LinuxFileSystem fileSystem;
    ports.fileSystem = &fileSystem;
    HistoryCommandContext context;
    context.historyPath = historyFilePath();
    SqliteHistoryStore store(context.historyPath, SqliteHistoryStore::Mode::Read, nullptr);
    context.store = &store;
    // A failed open does not end the command here: the reason travels in context.problem, and
    // runHistoryCommand still runs and decides the exit code.
    if (!store.open()) {
        context.problem = store.problem();
    }
    context.defaultReportPath = batteryReportPath();
    context.now = static_cast<std::int64_t>(std::time(nullptr));
    context.openFile = openWithDesktop;
    const int code = runHistoryCommand(argc, argv, context);
    ports = Ports{};
    return code;
}

// A command line that asks for nothing this program does: what is wrong, and where the
// usage is, one line each on standard error.
int badUsage(const std::string& what) {
    std::fprintf(stderr, "quenvor-status: %s\nTry 'quenvor-status --help' for more information.\n",
                 what.c_str());
    return exitUsage;
}

// A name inside the record's folder, never a path.
bool plainName(const std::string& name) {
    // Refuses the empty name, the two dot names and whatever holds a slash: "a/b" fails, while
    // "..x" passes because it is still a single name.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

// History requests branch off before the options are parsed. Otherwise the options pick a format
// and a record name, the record is read, and the outcome of that read selects the message and the
// exit code. Data goes to standard output and problems to standard error, so a script can parse
// the first alone.
int main(int argc, char** argv) {
    bool json = false;
    bool metrics = false;
    std::string name = sharedSectionName;
    if (asksForHistory(argc, argv)) {
        return historyCommand(argc, argv);
    }
    // Arguments take effect from left to right, and the first --help, --version or bad argument
    // ends the program. "--json --help" prints the help, while "--bogus --help" reports the
    // unknown option.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::fputs(help, stdout);
            return exitPrinted;
        } else if (argument == "--version") {
            std::fputs(productVersionText("quenvor-status").c_str(), stdout);
            return exitPrinted;
        } else if (argument == "--json") {
            json = true;
        } else if (argument == "--openmetrics") {
            metrics = true;
        } else if (argument == "--section") {
            if (i + 1 == argc) {
                return badUsage("option '--section' needs a NAME");
            }
            // The next argument is taken as the name even if it starts with a dash, and the added
            // increment keeps the loop from reading it again as an option. When --section is
            // repeated, the last name counts.
            name = argv[++i];
            if (!plainName(name)) {
                return badUsage("--section takes a name in the record's folder, not '" + name +
                                "'");
            }
        } else if (argument.starts_with("-")) {
            return badUsage("unknown option '" + argument + "'");
        } else {
            return badUsage("unexpected argument '" + argument + "'");
        }
    }
    // Tested after the loop, so the order in which the two options were given does not matter.
    if (json && metrics) {
        return badUsage("--json and --openmetrics cannot be given together");
    }
    LinuxSharedMemory memory;
    // path is used only in the messages; the read below goes by name.
    const std::string path = memory.pathOf(name.c_str());
    SharedStatusRecord record;
    std::string why;
    LinuxSharedMemory::Reading reading = LinuxSharedMemory::Reading::Missing;
    // The lambda reports whether a read filled the buffer, which holds for a live and for a stale
    // record alike. It also leaves its result in reading and why, so after the call these describe
    // the latest read.
    const Settled settled = settledRead(&record, sizeof record, [&](void* bytes) {
        reading = memory.read(name.c_str(), bytes, sizeof record, why);
        return reading == LinuxSharedMemory::Reading::Live ||
               reading == LinuxSharedMemory::Reading::Stale;
    });
    if (settled == Settled::KeptChanging) {
        // The last read may have set this to Live or Stale, so it is replaced here to send a
        // record that never settled to the Unusable message and exit status 1.
        reading = LinuxSharedMemory::Reading::Unusable;
        why = "it changed between each two of " + std::to_string(maxSettledReads) + " reads";
    }
    // The metrics are printed in every case, so that a collector's file always says whether
    // a monitor runs.
    if (metrics) {
        const bool read = reading == LinuxSharedMemory::Reading::Live ||
                          reading == LinuxSharedMemory::Reading::Stale;
        // Without a successful read a null pointer is passed instead of the record, whose contents
        // would mean nothing. A stale record is passed with its fields, but marked as not live.
        std::fputs(sharedStatusMetrics(read ? &record : nullptr,
                                       reading == LinuxSharedMemory::Reading::Live)
                       .c_str(),
                   stdout);
    }
    // Only Live leaves the switch; the other cases return, so the code below deals with a running
    // monitor's record alone.
    switch (reading) {
        case LinuxSharedMemory::Reading::Missing:
            std::fprintf(stderr, "quenvor-status: no monitor is running (no record %s)\n",
                         path.c_str());
            return exitNoRecord;
        case LinuxSharedMemory::Reading::Unusable:
            std::fprintf(stderr, "quenvor-status: %s is not a monitor's record: %s\n", path.c_str(),
                         why.c_str());
            return exitNoRecord;
        case LinuxSharedMemory::Reading::Stale:
            std::fprintf(stderr,
                         "quenvor-status: no monitor running (%s was left by one that ended)\n",
                         path.c_str());
            // Text output gets just the message above, while JSON can carry the old values because
            // its live field is false. This comes before the test of valid, so a stale record is
            // printed whatever valid holds.
            if (json) {
                std::fputs(sharedStatusJson(record, false).c_str(), stdout);
            }
            return exitNoMonitor;
        case LinuxSharedMemory::Reading::Live:
            break;
    }
    // Here --json leaves standard output empty, whereas metrics have already been printed and only
    // the exit status tells the difference.
    if (record.valid != 1) {
        std::fprintf(stderr, "quenvor-status: the monitor has not published a sample yet\n");
        return exitNoSampleYet;
    }
    // The metrics went out before the switch, and a second format after them would spoil the
    // output for a collector.
    if (!metrics) {
        const std::string text = json ? sharedStatusJson(record, true) : sharedStatusText(record);
        std::fputs(text.c_str(), stdout);
    }
    return exitPrinted;
}
