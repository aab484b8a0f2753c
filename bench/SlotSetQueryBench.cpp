// A query of a two-battery laptop's tree through the Linux driver, beside its floor: the
// same folder listings and attribute reads with no parsing or mapping at all.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

#include "battery/BatterySlotSet.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"

namespace {

const std::string root = QUENVOR_BENCH_FIXTURE;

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

// The reads a query makes: the power status and the enumeration each list the class and
// classify every supply, and each then reads both batteries' folders.
void rawReads() {
    for (int pass = 0; pass < 2; ++pass) {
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

void BM_RawAttributeReads(benchmark::State& state) {
    for (auto _ : state) {
        rawReads();
    }
}
BENCHMARK(BM_RawAttributeReads);

void BM_SlotSetQuery(benchmark::State& state) {
    LinuxBatteryDriver driver(root);
    LinuxSystemPower power(root);
    ports = Ports{&driver, &power};
    BatterySlotSet set(noWindow);
    for (auto _ : state) {
        set.query();
        benchmark::DoNotOptimize(set.status[1].Rate);
    }
    if (set.batteryCount != 2) {
        state.SkipWithError("the fixture tree did not give two batteries");
    }
    ports = Ports{};
}
BENCHMARK(BM_SlotSetQuery);

// Prints the usual table, then how many times its floor a query costs.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const double floor = nanoseconds_["BM_RawAttributeReads"];
        const double query = nanoseconds_["BM_SlotSetQuery"];
        if (floor > 0 && query > 0) {
            std::printf("query %.0f ns, raw reads %.0f ns: %.2f times the floor\n", query, floor,
                        query / floor);
        }
    }

  private:
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
