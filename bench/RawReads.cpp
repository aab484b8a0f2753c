/*
 * Repeats a fixed sequence of folder listings and file reads with bare POSIX calls. The paths are
 * written out, not taken from the listings, and each result goes to DoNotOptimize so that the
 * compiler keeps the work.
 */
#include "RawReads.h"

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void readFile(const std::string& path) {
    char buffer[8193];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
        ::close(fd);
    }
}

void listFolder(const std::string& path) {
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            benchmark::DoNotOptimize(entry);
        }
        ::closedir(dir);
    }
}

}  // namespace

// One pass makes 3 listings and 13 reads (8 for the supplies, 1 for AC, 4 for the batteries), so
// three passes make 9 and 39.
void rawReads(int passes) {
    const std::string& root = benchFixture;
    for (int pass = 0; pass < passes; ++pass) {
        listFolder(root);
        for (const char* supply : {"AC", "BAT0", "BAT1", "hidpp_battery_1"}) {
            readFile(root + '/' + supply + "/type");
            readFile(root + '/' + supply + "/scope");
        }
        readFile(root + "/AC/online");
        for (const char* battery : {"/BAT0", "/BAT1"}) {
            listFolder(root + battery);
            readFile(root + battery + "/uevent");
            readFile(root + battery + "/alarm");
        }
    }
}
