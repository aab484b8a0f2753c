#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/HistoryStore.h"

// What the history's commands of quenvor-status are given by its start-up.
struct HistoryCommandContext {
    HistoryStore* store = nullptr;  // the history, opened for reading
    std::string historyPath;        // its file, for the messages and the report's footer
    // Why the history cannot be read, "" when it can.
    std::string problem;
    std::string defaultReportPath;  // --report without a file
    std::int64_t now = 0;           // UTC seconds
    // Opens a file in the desktop's program for it; false when that fails.
    bool (*openFile)(const std::string& path) = nullptr;
    std::FILE* out = stdout;
    std::FILE* errors = stderr;
};

// Whether the arguments ask for the history (--history) or the report (--report).
bool asksForHistory(int argc, const char* const* argv);

// quenvor-status --history [--sleep] [--json | --csv] [--since YYYY-MM-DD]
// (--sleep: the sleeps and their drain instead of the packs' capacity)
// quenvor-status --report [FILE.html]
// Returns the exit status: 0 done, 1 no history to read or the report not written, 64 bad
// usage.
int runHistoryCommand(int argc, const char* const* argv, const HistoryCommandContext& context);

inline constexpr const char* historyUsage =
    "       quenvor-status --history [--sleep] [--json | --csv] [--since YYYY-MM-DD]\n"
    "       quenvor-status --report [FILE.html]\n";
