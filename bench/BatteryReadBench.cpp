// A query of a two-battery laptop's tree through the Linux driver, and one sample tick on
// it, each beside its floor: the same folder listings and attribute reads with no parsing
// or mapping at all.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "battery/BatterySlotSet.h"
#include "fakes/FakeSound.h"
#include "fakes/FakeWindowSystem.h"
#include "monitor/MonitorState.h"
#include "monitor/SampleTick.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxSharedMemory.h"
#include "platform/linux/LinuxSystemPower.h"
#include "storage/SharedStatusBlock.h"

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

// The reads of a number of passes over the class: each power status read and each
// enumeration lists the class, classifies every supply and reads both batteries' folders.
// A query makes two passes; a tick three, as it reads the power status before the query.
void rawReads(int passes) {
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

void BM_QueryFloor(benchmark::State& state) {
    for (auto _ : state) {
        rawReads(2);
    }
}
BENCHMARK(BM_QueryFloor);

void BM_TickFloor(benchmark::State& state) {
    for (auto _ : state) {
        rawReads(3);
    }
}
BENCHMARK(BM_TickFloor);

void BM_SlotSetQuery(benchmark::State& state) {
    LinuxBatteryDriver driver(root);
    LinuxSystemPower power(root);
    ports = Ports{};
    ports.batteryDriver = &driver;
    ports.systemPower = &power;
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

void BM_SampleTick(benchmark::State& state) {
    LinuxBatteryDriver driver(root);
    LinuxSystemPower power(root);
    LinuxClock clock;
    // The record in a runtime folder of the benchmark's own.
    char pattern[] = "/tmp/quenvor-bench-XXXXXX";
    const std::string runtime = ::mkdtemp(pattern) == nullptr ? "/tmp" : pattern;
    LinuxSharedMemory memory(runtime, runtime, stderr);
    FakeWindowSystem windows;  // records only: the tick paints into nothing
    FakeSound sound;
    ports = Ports{};
    ports.batteryDriver = &driver;
    ports.systemPower = &power;
    ports.clock = &clock;
    ports.sharedMemory = &memory;
    ports.windowSystem = &windows;
    ports.sound = &sound;
    sharedStatusBlock = std::make_unique<SharedStatusBlock>();
    Clear(noWindow);
    monitorState.runSlotSet = std::make_unique<BatterySlotSet>(noWindow);
    for (auto _ : state) {
        sampleTick(noWindow);
    }
    monitorState.runSlotSet.reset();
    sharedStatusBlock.reset();
    ports = Ports{};
    ::rmdir(runtime.c_str());
}
BENCHMARK(BM_SampleTick);

// Prints the usual table, then how many times its floor a query costs.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void printRatios() {
        const std::pair<const char*, const char*> pairs[] = {{"BM_SlotSetQuery", "BM_QueryFloor"},
                                                             {"BM_SampleTick", "BM_TickFloor"},
                                                             {"BM_WriteLog", "BM_LogFloor"}};
        for (const auto& [measured, floor] : pairs) {
            const double work = nanoseconds_[measured];
            const double reads = nanoseconds_[floor];
            if (work > 0 && reads > 0) {
                std::printf("%s %.0f ns, its raw reads %.0f ns: %.2f times the floor\n", measured,
                            work, reads, work / reads);
            }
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
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
