// Rewriting a full log (999 sample lines) as auto-logging does after every sample, beside
// its floor: writing the same bytes to a file with one system call.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fakes/FakeMessageBoxes.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxFileSystem.h"
#include "storage/LogFile.h"

namespace {

// The returned string copies the name out of the local array that mkdtemp filled in.
std::string scratchFolder() {
    char pattern[] = "/tmp/quenvor-bench-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    return folder == nullptr ? "/tmp" : folder;
}

// Replaces the whole monitor state, so nothing from an earlier benchmark gets into the log's text.
void fillHistory() {
    monitorState = MonitorState{};
    for (int i = 0; i < SampleHistory::capacity; ++i) {
        // One percent less every ten samples: with 999 samples the last has 100 - 998 / 10 = 1, so
        // the charge stays above zero.
        monitorState.history.historyPercent[i] = 100 - i / 10;
        monitorState.history.historyTime[i] = SystemTime{2004, 3, 4, 18, 14, 5, 9, 0};
        monitorState.history.historyRemainingSecs[i] = 9213 - i;
        monitorState.history.historyTotalLifeHours[i] = 3.42f;
    }
    std::strcpy(monitorState.slotDescriptions[0].uniqueIdText, "SMP5B10W139301234");
    std::strcpy(monitorState.slotDescriptions[0].manufacturerText, "SMP");
    std::strcpy(monitorState.slotDescriptions[0].chemistryText, "Lithium Ion");
    monitorState.slotDescriptions[0].voltage = 11.5f;
}

void BM_WriteLog(benchmark::State& state) {
    const std::string folder = scratchFolder();
    LinuxFileSystem files;
    FakeMessageBoxes boxes;
    ports = Ports{};
    ports.fileSystem = &files;
    ports.messageBoxes = &boxes;
    logFilePath = folder + "/quenvorlog.txt";
    fillHistory();
    for (auto _ : state) {
        writeLog(noWindow, 1);
    }
    // A failed write shows a message box, and the fake keeps it; looking once after the loop
    // leaves the check out of the timing.
    if (!boxes.shown.empty()) {
        state.SkipWithError("the log could not be written");
    }
    ::unlink(logFilePath.c_str());
    ::rmdir(folder.c_str());
    // ports still points to the locals files and boxes, which end with this function.
    ports = Ports{};
}
BENCHMARK(BM_WriteLog);

void BM_LogFloor(benchmark::State& state) {
    fillHistory();
    int lines = 0;
    // Made before the loop, so that the floor pays for opening, writing and closing only.
    const std::string text = logText(lines);
    const std::string folder = scratchFolder();
    const std::string path = folder + "/quenvorlog.txt";
    for (auto _ : state) {
        // O_TRUNC empties the file each time, so each iteration writes the full text from the
        // start instead of growing the file.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::close(fd);
    }
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
}
BENCHMARK(BM_LogFloor);

}  // namespace

namespace {

// The formatting alone, without a file: the part of the log's cost that BM_LogFloor leaves out.
void BM_LogText(benchmark::State& state) {
    fillHistory();
    for (auto _ : state) {
        int lines = 0;
        benchmark::DoNotOptimize(logText(lines));
    }
}
BENCHMARK(BM_LogText);

}  // namespace
