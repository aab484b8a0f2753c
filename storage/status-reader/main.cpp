// quenvor-status: prints the battery readings that a running monitor publishes in its
// shared section, for people and for status bars (--json).

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/linux/LinuxSharedMemory.h"
#include "storage/SharedStatusText.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: quenvor-status [--json] [--section NAME]\n"
                 "Prints what the running monitor published after its last sample.\n"
                 "Exit status: 0 printed, 1 no monitor is running, 2 no sample published "
                 "yet, 64 bad usage.\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    bool json = false;
    std::string name = sharedSectionName;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--section") == 0 && i + 1 < argc) {
            name = argv[++i];
        } else {
            // A final --section with no name behind it fails the i + 1 test and ends here too,
            // like an unknown argument.
            return usage();
        }
    }
    LinuxSharedMemory memory;
    std::unique_ptr<SharedSection> section =
        memory.openForReading(name.c_str(), sizeof(SharedStatusRecord));
    if (!section) {
        std::fprintf(stderr, "quenvor-status: no monitor is running (no section %s)\n",
                     name.c_str());
        return 1;
    }
    SharedStatusRecord record;
    // Work from one private copy: the monitor may publish again at any moment, and the valid check
    // and the printed text should read the same bytes.
    std::memcpy(&record, section->data(), sizeof record);
    // The section can exist before the first sample, with valid still 0, so having opened it does
    // not mean that there are readings to print.
    if (record.valid != 1) {
        std::fprintf(stderr, "quenvor-status: the monitor has not published a sample yet\n");
        return 2;
    }
    const std::string text = json ? sharedStatusJson(record) : sharedStatusText(record);
    std::fputs(text.c_str(), stdout);
    return 0;
}
