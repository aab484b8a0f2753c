// quenvor-status: prints the battery readings that a running monitor publishes in its
// shared record, for people, for status bars (--json) and for Prometheus (--openmetrics).

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/linux/LinuxSharedMemory.h"
#include "resources/ProductIdentity.h"
#include "tools/quenvor-status/SharedStatusMetrics.h"
#include "tools/quenvor-status/SharedStatusText.h"

namespace {

constexpr int exitPrinted = 0;
constexpr int exitNoRecord = 1;
constexpr int exitNoSampleYet = 2;
constexpr int exitNoMonitor = 3;
constexpr int exitUsage = 64;

constexpr const char* help =
    "usage: quenvor-status [--json | --openmetrics] [--section NAME]\n"
    "       quenvor-status --help | --version\n"
    "Prints what the running monitor published after its last sample: every field of its\n"
    "shared record, as text, or with --json as one JSON object whose \"live\" field says\n"
    "whether a monitor holds the record, or with --openmetrics in the Prometheus text\n"
    "format for node_exporter's textfile collector (printed whatever the exit status; the\n"
    "gauge quenvor_record_live says whether a monitor holds the record). The record is\n"
    "$XDG_RUNTIME_DIR/QuenvorInterface,\n"
    "or the shared memory object /QuenvorInterface-UID without XDG_RUNTIME_DIR; --section\n"
    "reads another name there.\n"
    "Exit status:\n"
    "  0   printed\n"
    "  1   no record (none, or one that no monitor of yours made: not a regular file of\n"
    "      2344 bytes owned by you)\n"
    "  2   a monitor runs but has not published a sample yet\n"
    "  3   no monitor running: the record was left by one that ended without removing it\n"
    "      (with --json it is printed, with \"live\":false; with --openmetrics with\n"
    "      quenvor_record_live 0)\n"
    "  64  bad usage\n";

int usage(std::FILE* out, int code) {
    std::fputs(help, out);
    return code;
}

// A name inside the record's folder, never a path.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    bool metrics = false;
    std::string name = sharedSectionName;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0 && !metrics) {
            json = true;
        } else if (std::strcmp(argv[i], "--openmetrics") == 0 && !json) {
            metrics = true;
        } else if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(productVersionText("quenvor-status").c_str(), stdout);
            return exitPrinted;
        } else if (std::strcmp(argv[i], "--section") == 0 && i + 1 < argc &&
                   plainName(argv[i + 1])) {
            name = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0) {
            return usage(stdout, exitPrinted);
        } else {
            return usage(stderr, exitUsage);
        }
    }
    LinuxSharedMemory memory;
    const std::string path = memory.pathOf(name.c_str());
    SharedStatusRecord record;
    std::string why;
    const LinuxSharedMemory::Reading reading =
        memory.read(name.c_str(), &record, sizeof record, why);
    // The metrics are printed in every case, so that a collector's file always says whether
    // a monitor runs.
    if (metrics) {
        const bool read = reading == LinuxSharedMemory::Reading::Live ||
                          reading == LinuxSharedMemory::Reading::Stale;
        std::fputs(sharedStatusMetrics(read ? &record : nullptr,
                                       reading == LinuxSharedMemory::Reading::Live)
                       .c_str(),
                   stdout);
    }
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
            if (json) {
                std::fputs(sharedStatusJson(record, false).c_str(), stdout);
            }
            return exitNoMonitor;
        case LinuxSharedMemory::Reading::Live:
            break;
    }
    if (record.valid != 1) {
        std::fprintf(stderr, "quenvor-status: the monitor has not published a sample yet\n");
        return exitNoSampleYet;
    }
    if (!metrics) {
        const std::string text = json ? sharedStatusJson(record, true) : sharedStatusText(record);
        std::fputs(text.c_str(), stdout);
    }
    return exitPrinted;
}
