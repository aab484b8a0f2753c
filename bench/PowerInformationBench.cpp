// The three power-information reads that the System Info dialog makes, on the laptop
// fixture, beside their floor: one read of each file that decides a value and one listing
// of each folder, with no parsing.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/linux/LinuxPowerInformation.h"

namespace {

// The fixture's path comes from the build as a macro. machine must stay defined before sys, since
// globals in one source file are initialised in their order of definition.
const std::string machine = QUENVOR_BENCH_SYSTEM_POWER_FIXTURE;
const std::string sys = machine + "/sys";

// One open, one read and one close, with the bytes left unparsed. A file that cannot be opened is
// passed over in silence, so a wrong path would make the floor too cheap without any error.
void readFile(const std::string& path) {
    char buffer[4097];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
        ::close(fd);
    }
}

// Walks the folder to its end, because readdir fetches further entries from the kernel as it goes.
void listFolder(const std::string& path) {
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            benchmark::DoNotOptimize(entry);
        }
        ::closedir(dir);
    }
}

// Only the cost of the call counts; whether the path is there is not looked at.
void exists(const std::string& path) {
    struct stat info {};
    benchmark::DoNotOptimize(::stat(path.c_str(), &info));
}

// The paths name the fixture's own devices, so a change to the fixture needs the same change here.
// Their strings are put together inside the loop and count towards the floor.
void BM_PowerInformationFloor(benchmark::State& state) {
    const std::string cpufreq = sys + "/devices/system/cpu/cpu0/cpufreq/";
    for (auto _ : state) {
        for (const char* file :
             {"cpuinfo_max_freq", "cpuinfo_min_freq", "scaling_cur_freq", "scaling_max_freq"}) {
            readFile(cpufreq + file);
        }
        listFolder(sys + "/class/power_supply");
        readFile(sys + "/class/power_supply/AC/type");
        readFile(sys + "/class/power_supply/BAT0/type");
        listFolder(sys + "/class/thermal");
        exists(sys + "/class/thermal/thermal_zone0");
        listFolder(sys + "/class/backlight");
        exists(sys + "/class/backlight/intel_backlight");
        exists(machine + "/proc/apm");
        listFolder(sys + "/block");
        for (const char* disk : {"nvme0n1", "sda", "sr0"}) {
            readFile(sys + "/block/" + disk + "/queue/rotational");
        }
        readFile(sys + "/block/sda/removable");
        exists(sys + "/block/sda/device");
    }
}
BENCHMARK(BM_PowerInformationFloor);

void BM_PowerInformationRead(benchmark::State& state) {
    // Built once, outside the loop: the benchmark times the three reads, not the setting up.
    LinuxPowerInformation power(sys, machine + "/proc");
    for (auto _ : state) {
        // Fresh zeroed structures in each iteration, so no read starts from the values of the one
        // before.
        ProcessorPowerInformation processor{};
        SystemPowerCapabilities capabilities{};
        SystemPowerPolicy policy{};
        power.readProcessorInformation(processor);
        power.readPowerCapabilities(capabilities);
        power.readPowerPolicy(policy);
        benchmark::DoNotOptimize(capabilities);
    }
}
BENCHMARK(BM_PowerInformationRead);

}  // namespace
