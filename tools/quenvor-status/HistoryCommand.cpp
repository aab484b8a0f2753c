/*
 * Turns the history options of the command line into one listing or one report file, and an exit
 * status. asksForHistory only scans for the two command words; runHistoryCommand parses the
 * arguments in two passes, checks that the history could be read, and then hands over to
 * printSleeps, printHistory or batteryReportHtml. Usage errors are settled before the history is
 * looked at, so a wrong option gives 64 even when there is no history. The store is dereferenced
 * only once context.problem is known to be empty.
 */
#include "tools/quenvor-status/HistoryCommand.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "tools/quenvor-status/BatteryReport.h"
#include "tools/quenvor-status/HistoryFormat.h"
#include "tools/quenvor-status/HistoryListing.h"
#include "tools/quenvor-status/SleepListing.h"

namespace {

constexpr int exitDone = 0;
constexpr int exitNoHistory = 1;
constexpr int exitUsage = 64;

// What is wrong, and where the usage is, one line each.
int badUsage(const HistoryCommandContext& context, const std::string& what) {
    // The message can quote an argument as it was typed, with any bytes in it, so it is made valid
    // UTF-8 before it is printed.
    std::fprintf(context.errors,
                 "quenvor-status: %s\nTry 'quenvor-status --help' for more information.\n",
                 validUtf8(what).c_str());
    return exitUsage;
}

// Writes text to path whole or not at all: into a neighbour first, then renamed over it.
bool writeWhole(const std::string& path, const std::string& text) {
    // The neighbour is in the same folder, so the rename stays within one file system and a reader
    // of path meets the old page or the new one, not a half-written one.
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered text can fail as late as when it is written out, so the flush has to come
        // before the stream is tested.
        out.flush();
        if (!out) {
            std::remove(part.c_str());
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool asksForHistory(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--history") == 0 || std::strcmp(argv[i], "--report") == 0) {
            return true;
        }
    }
    return false;
}

int runHistoryCommand(int argc, const char* const* argv, const HistoryCommandContext& context) {
    bool history = false;
    bool report = false;
    ListingFormat format = ListingFormat::Text;
    bool formatGiven = false;
    bool sleeps = false;
    std::int64_t since = 0;
    std::string reportPath;
    // The command first, wherever it stands; then what goes with it.
    for (int i = 1; i < argc; ++i) {
        // Knowing the command before the options are parsed lets "--json --history" mean the same
        // as "--history --json". The same command word given twice is refused here too.
        const bool isHistory = std::strcmp(argv[i], "--history") == 0;
        if (isHistory || std::strcmp(argv[i], "--report") == 0) {
            if (history || report) {
                return badUsage(context, "--history and --report cannot be given together");
            }
            (isHistory ? history : report) = true;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--history") {
            continue;
        } else if (argument == "--report") {
            // A next word starting with "--" is left to be parsed as an option, and reportPath
            // stays empty.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                reportPath = argv[++i];
            }
        } else if ((argument == "--json" || argument == "--csv") && history && !formatGiven) {
            format = argument == "--json" ? ListingFormat::Json : ListingFormat::Csv;
            formatGiven = true;
        } else if (argument == "--sleep" && history) {
            sleeps = true;
        } else if (argument == "--since" && history) {
            if (i + 1 == argc) {
                return badUsage(context, "option '--since' needs a date, YYYY-MM-DD");
            }
            if (!parseLocalDate(argv[++i], since)) {
                return badUsage(context, std::string("--since takes a date as YYYY-MM-DD, not '") +
                                             argv[i] + "'");
            }
        } else if ((argument == "--json" || argument == "--csv") && history) {
            // A second format word lands here, because formatGiven keeps it out of the branch that
            // sets the format.
            return badUsage(context, "--json and --csv cannot be given together");
        } else {
            return badUsage(context, "'" + argument + "' does not go with " +
                                         (history ? "--history" : "--report"));
        }
    }
    if (!context.problem.empty()) {
        std::fprintf(context.errors, "quenvor-status: no battery history to read: %s: %s\n",
                     context.historyPath.c_str(), context.problem.c_str());
        return exitNoHistory;
    }
    if (history) {
        if (sleeps) {
            printSleeps(*context.store, format, since, context.out);
        } else {
            printHistory(*context.store, format, since, context.out);
        }
        // Output still in the buffer may fail to be written; the flush turns that into a failing
        // exit status.
        return std::fflush(context.out) == 0 ? exitDone : exitNoHistory;
    }
    // Noted before the default path is filled in: a report written to a FILE of the user's choice
    // is not opened.
    const bool openIt = reportPath.empty();
    if (openIt) {
        reportPath = context.defaultReportPath;
    }
    if (reportPath.empty()) {
        std::fputs("quenvor-status: no state folder for the report: give a FILE\n", context.errors);
        return exitNoHistory;
    }
    const std::string html = batteryReportHtml(*context.store, context.now, context.historyPath);
    if (!writeWhole(reportPath, html)) {
        std::fprintf(context.errors, "quenvor-status: the report cannot be written to %s: %s\n",
                     reportPath.c_str(), std::strerror(errno));
        return exitNoHistory;
    }
    std::fprintf(context.out, "Battery report: %s\n", reportPath.c_str());
    // By now the report is on disk, so a failure to open it is told on errors but leaves the
    // status at 0.
    if (openIt && context.openFile && !context.openFile(reportPath)) {
        std::fprintf(context.errors, "quenvor-status: the report could not be opened: %s\n",
                     reportPath.c_str());
    }
    return exitDone;
}
