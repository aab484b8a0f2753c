// Every benchmark beside its floor, the least work that gives the same result: the query
// beside one pass over the class (its listing and each supply's uevent), the whole sample
// tick (with a real paint of the chart through the Qt canvas) beside that pass, the chart's
// changing parts drawn straight with QPainter over a copy of its field and one write of the
// shared record; the chart alone beside
// that drawing, the log's rewrite beside one write of the same bytes, the power-information reads
// beside the raw reads of their files; and the system calls of the class's reading and of a whole
// tick beside their floors'. Each on a real machine's tree, on current-kernel trees of 1, 4, 20 and
// 100 supplies and on older-kernel trees of 4 and 20. The ratios and the cost of each added supply
// are printed after the usual table.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchSetup.h"
#include "BenchTrees.h"
#include "DirectChart.h"
#include "MiniMonitorBench.h"
#include "SyscallCount.h"
#include "app/ChargeChart.h"
#include "fakes/FakeMessageBoxes.h"
#include "monitor/MonitorState.h"
#include "monitor/SampleTick.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxFileSystem.h"
#include "storage/LogFile.h"

namespace {

const BenchTrees* benchTrees = nullptr;

// The tree with two batteries and a mouse: the chart's summary has something to say, and
// the mini monitor two bars.
const BenchTree& fourSupplyTree() {
    for (const BenchTree& tree : benchTrees->trees) {
        if (tree.name == "4") {
            return tree;
        }
    }
    return benchTrees->trees.front();
}

const std::string& fourSupplies() {
    return fourSupplyTree().root;
}

void query(benchmark::State& state, const BenchTree* tree) {
    BenchRun run(tree->root);
    for (auto _ : state) {
        monitorState.runSlotSet->query();
        benchmark::DoNotOptimize(monitorState.runSlotSet->status[0].Rate);
    }
}

void queryFloor(benchmark::State& state, const BenchTree* tree) {
    const SinglePass pass(tree->root);
    for (auto _ : state) {
        pass.run();
    }
}

void tick(benchmark::State& state, const BenchTree* tree) {
    BenchRun run(tree->root);
    for (auto _ : state) {
        sampleTick(mainWindow);
    }
}

// One write of the shared record's bytes into a file of its own.
class RecordWrite {
  public:
    RecordWrite() {
        char pattern[] = "/tmp/quenvor-bench-record-XXXXXX";
        fd_ = ::mkstemp(pattern);
        ::unlink(pattern);
    }
    ~RecordWrite() { ::close(fd_); }
    void run() const { benchmark::DoNotOptimize(::pwrite(fd_, bytes_, sizeof bytes_, 0)); }

  private:
    int fd_;
    char bytes_[2344] = {};
};

// The tick's floor: one pass over the class, the sample put in the history, one paint of the
// chart over a copy of its field, one write of the record.
struct TickFloor {
    explicit TickFloor(const std::string& root) : pass(root), chart(chartWidth, chartHeight) {}
    void run() {
        pass.run();
        if (percent >= 0) {
            addSample(percent, ports.clock->localTime());
        }
        chart.paint();
        record.run();
    }
    SinglePass pass;
    KeptChart chart;
    RecordWrite record;
    int percent = -1;  // the charge each tick adds to the history; -1: none
};

void tickFloor(benchmark::State& state, const BenchTree* tree) {
    BenchRun run(tree->root);  // the state that the picture shows
    TickFloor floor(tree->root);
    // The charge the program's ticks add on this tree, so that both draw the same curve.
    sampleTick(mainWindow);
    const SampleHistory& history = monitorState.history;
    floor.percent = history.historyPercent[(history.historyNext + SampleHistory::capacity - 1) %
                                           SampleHistory::capacity];
    for (auto _ : state) {
        floor.run();
        benchmark::DoNotOptimize(floor.chart.image().constBits());
    }
}

// A new sample for the chart, as each tick adds one: the curve, the time lines and their
// labels move, so that every paint draws a new picture.
void addChartSample(int& n) {
    ++n;
    addSample(40 + n % 50, SystemTime{2004, 3, 4, 18, 11, static_cast<std::uint16_t>(n / 60 % 60),
                                      static_cast<std::uint16_t>(n % 60), 0});
}

void chart(benchmark::State& state) {
    BenchRun run(fourSupplies());
    int n = 0;
    for (auto _ : state) {
        addChartSample(n);
        paintChart(mainWindow);
    }
}

void chartFloor(benchmark::State& state) {
    BenchRun run(fourSupplies());
    KeptChart chart(chartWidth, chartHeight);
    int n = 0;
    for (auto _ : state) {
        addChartSample(n);
        chart.paint();
        benchmark::DoNotOptimize(chart.image().constBits());
    }
}

std::string scratchFolder() {
    char pattern[] = "/tmp/quenvor-bench-log-XXXXXX";
    const char* folder = ::mkdtemp(pattern);
    return folder == nullptr ? "/tmp" : folder;
}

void fullLog() {
    monitorState = MonitorState{};
    fillHistory(999);
    std::strcpy(monitorState.slotDescriptions[0].uniqueIdText, "SMP5B10W139301234");
    std::strcpy(monitorState.slotDescriptions[0].manufacturerText, "SMP");
    std::strcpy(monitorState.slotDescriptions[0].chemistryText, "Lithium Ion");
    monitorState.slotDescriptions[0].voltage = 11.5f;
}

// As auto-logging does it: a new sample, then the whole log rewritten.
void logRewrite(benchmark::State& state) {
    const std::string folder = scratchFolder();
    LinuxFileSystem files;
    FakeMessageBoxes boxes;
    ports = Ports{};
    ports.fileSystem = &files;
    ports.messageBoxes = &boxes;
    logFilePath = folder + "/quenvorlog.txt";
    fullLog();
    writeLog(noWindow, 1, monitorState.history, monitorState.slotDescriptions);
    for (auto _ : state) {
        fillHistory(1);
        writeLog(noWindow, 1, monitorState.history, monitorState.slotDescriptions);
    }
    if (!boxes.shown.empty()) {
        state.SkipWithError("the log could not be written");
    }
    ::unlink(logFilePath.c_str());
    ::rmdir(folder.c_str());
    ports = Ports{};
}

void logFloor(benchmark::State& state) {
    fullLog();
    int lines = 0;
    const std::string text = logText(monitorState.history, monitorState.slotDescriptions, lines);
    const std::string folder = scratchFolder();
    const std::string path = folder + "/quenvorlog.txt";
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        benchmark::DoNotOptimize(::write(fd, text.data(), text.size()));
        ::close(fd);
    }
    ::unlink(path.c_str());
    ::rmdir(folder.c_str());
}

// The usual table, then each benchmark's ratio to its floor and the cost of an added supply.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            nanoseconds_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }

    void printRatios(const BenchTrees& trees) {
        std::printf("\nTime against the floor (processor time per iteration, all threads):\n");
        for (const char* what : {"Query", "Tick"}) {
            for (const BenchTree& tree : trees.trees) {
                pair(std::string(what) + "/" + tree.name, std::string(what) + "Floor/" + tree.name);
            }
        }
        pair("Chart", "ChartFloor");
        pair("LogRewrite", "LogFloor");
        pair("MiniPaint/4", "MiniPaintFloor/4");
        pair("BM_PowerInformationRead", "BM_PowerInformationFloor");
        std::printf(
            "\nCost of each added supply (a peripheral battery), from 20 to 100 supplies:\n");
        for (const char* what : {"Query", "QueryFloor", "Tick", "TickFloor"}) {
            const double a = nanoseconds_[std::string(what) + "/20"];
            const double b = nanoseconds_[std::string(what) + "/100"];
            if (a > 0 && b > 0) {
                std::printf("  %-11s %8.0f ns per supply\n", what, (b - a) / 80.0);
            }
        }
    }

  private:
    void pair(const std::string& measured, const std::string& floor) {
        const double work = nanoseconds_[measured];
        const double least = nanoseconds_[floor];
        if (work > 0 && least > 0) {
            std::printf("  %-24s %10.0f ns   floor %10.0f ns   %5.2f x\n", measured.c_str(), work,
                        least, work / least);
        }
    }

    std::map<std::string, double> nanoseconds_;
};

void printSystemCalls(const BenchTrees& trees) {
    std::printf(
        "\nSystem calls per tick, of the tick's thread, futex waits left out (ptrace).\n"
        "class: the tick's reading of the power_supply class beside one pass over it;\n"
        "tick: the whole tick beside that pass, the chart's paint and the record's write:\n");
    std::map<std::string, std::pair<double, double>> counts;
    for (const BenchTree& tree : trees.trees) {
        double ticks = -1;
        double floor = -1;
        double classCalls = -1;
        double passCalls = -1;
        {
            BenchRun run(tree.root);
            ticks = systemCallsPerRun([] { sampleTick(mainWindow); }, 20);
            classCalls = systemCallsPerRun(
                [] {
                    const std::unique_ptr<BatterySnapshot> snapshot =
                        ports.batteryDriver->takeSnapshot();
                    SystemPowerStatus status{};
                    ports.systemPower->readStatus(status);
                    monitorState.runSlotSet->query();
                },
                20);
        }
        {
            BenchRun run(tree.root);
            const SinglePass pass(tree.root);
            passCalls = systemCallsPerRun([&] { pass.run(); }, 20);
            TickFloor tickFloor(tree.root);
            floor = systemCallsPerRun([&] { tickFloor.run(); }, 20);
        }
        counts[tree.name] = {ticks, floor};
        if (ticks < 0 || floor < 0) {
            std::printf("  %-5s not counted: ptrace is not allowed here\n", tree.name.c_str());
            continue;
        }
        std::printf(
            "  %-5s class %6.1f   pass %6.1f   %5.2f x    tick %6.1f   floor %6.1f   %5.2f x\n",
            tree.name.c_str(), classCalls, passCalls, classCalls / passCalls, ticks, floor,
            ticks / floor);
    }
    if (counts.count("20") != 0 && counts.count("100") != 0 && counts["20"].first >= 0) {
        std::printf("  each added supply: tick %.2f calls, floor %.2f calls\n",
                    (counts["100"].first - counts["20"].first) / 80.0,
                    (counts["100"].second - counts["20"].second) / 80.0);
    }
}

// Whether the floor's direct drawing is the chart's own picture, pixel for pixel.
void printSamePicture() {
    BenchRun run(fourSupplies());
    paintChart(mainWindow);
    QImage direct(chartWidth, chartHeight, QImage::Format_RGB32);
    DirectChart().draw(direct);
    KeptChart kept(chartWidth, chartHeight);
    kept.paint();
    const QImage chart = run.windows.chartImage().convertToFormat(QImage::Format_RGB32);
    const bool same = direct == chart && kept.image() == chart;
    std::printf("\nThe floors' direct drawings are the chart's picture pixel for pixel: %s\n",
                same ? "yes" : "no");
    if (!same && std::getenv("QUENVOR_BENCH_PICTURES") != nullptr) {
        direct.save("direct.png");
        run.windows.chartImage().save("chart.png");
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    const BenchTrees trees;
    benchTrees = &trees;
    for (const BenchTree& tree : trees.trees) {
        benchmark::RegisterBenchmark(("Query/" + tree.name).c_str(), query, &tree);
        benchmark::RegisterBenchmark(("QueryFloor/" + tree.name).c_str(), queryFloor, &tree);
    }
    for (const BenchTree& tree : trees.trees) {
        benchmark::RegisterBenchmark(("Tick/" + tree.name).c_str(), tick, &tree);
        benchmark::RegisterBenchmark(("TickFloor/" + tree.name).c_str(), tickFloor, &tree);
    }
    benchmark::RegisterBenchmark("Chart", chart);
    benchmark::RegisterBenchmark("ChartFloor", chartFloor);
    benchmark::RegisterBenchmark("LogRewrite", logRewrite);
    benchmark::RegisterBenchmark("LogFloor", logFloor);
    registerMiniMonitorBenchmarks(fourSupplyTree());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(trees);
    printSamePicture();
    printSameBars(fourSupplyTree());
    if (std::getenv("QUENVOR_BENCH_NO_CALLS") == nullptr) {  // for a profiler's run
        printSystemCalls(trees);
    }
    benchmark::Shutdown();
    return 0;
}
