// One paint of the mini monitor, as its 500 ms timer runs it when the picture changed: the
// query through the Linux driver, the drawing into the off-screen picture, its shape and
// its showing on the real window port (offscreen platform). Beside its floor: one pass over the
// files the query needs and one copy of a 119 x 72 picture.

#include "MiniMonitorBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "DirectBars.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeOsVersion.h"
#include "mini/MiniBars.h"
#include "mini/MiniMonitor.h"
#include "mini/MiniMonitorState.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "platform/linux/PowerSupplyClass.h"
#include "platform/qt/QtWindowSystem.h"
#include "storage/Settings.h"

namespace {

void miniPaintFloor(benchmark::State& state, const BenchTree* tree) {
    const SinglePass pass(tree->root);
    std::vector<std::uint32_t> picture(119 * 72, 0x00FF0000);
    std::vector<std::uint32_t> shown(picture.size());
    for (auto _ : state) {
        pass.run();
        std::memcpy(shown.data(), picture.data(), picture.size() * sizeof picture[0]);
        benchmark::DoNotOptimize(shown.data());
        benchmark::ClobberMemory();
    }
}

// The program's mini monitor opened on tree, with the ports it needs, for as long as it
// lives; window is null when it did not open.
struct MiniRun {
    explicit MiniRun(const std::string& root) : supplies(root), driver(supplies), power(supplies) {
        ports = Ports{};
        ports.batteryDriver = &driver;
        ports.systemPower = &power;
        ports.messageBoxes = &boxes;
        ports.osVersion = &version;
        ports.windowSystem = &windows;
        monitorState.runSlotSet = std::make_unique<BatterySlotSet>(noWindow);
        power.readStatus(powerStatus);
        settings.record.miniX = 100;
        settings.record.miniY = 100;
        openMiniMonitor(noWindow);
        window = windows.widget(miniWindow);
        QApplication::processEvents();
    }
    ~MiniRun() {
        if (window != nullptr) {
            windows.destroyWindow(miniWindow);
            QApplication::processEvents();
        }
        monitorState.runSlotSet.reset();
        ports = Ports{};
    }
    MiniRun(const MiniRun&) = delete;
    MiniRun& operator=(const MiniRun&) = delete;

    PowerSupplyClass supplies;
    LinuxBatteryDriver driver;
    LinuxSystemPower power;
    FakeMessageBoxes boxes;
    FakeOsVersion version;
    QtWindowSystem windows;
    QWidget* window = nullptr;
};

void miniPaint(benchmark::State& state, const BenchTree* tree) {
    MiniRun run(tree->root);
    if (run.window == nullptr) {
        state.SkipWithError("the mini window did not open");
        return;
    }
    for (auto _ : state) {
        // A changed picture each time: the fills turn from red to green and back, as the
        // power line comes and goes.
        powerStatus.ACLineStatus =
            powerStatus.ACLineStatus == AC_LINE_ONLINE ? AC_LINE_OFFLINE : AC_LINE_ONLINE;
        paintMiniBars();
        run.window->repaint();  // shows the picture now, as the event loop would next
    }
}

}  // namespace

void registerMiniMonitorBenchmarks(const BenchTree& tree) {
    benchmark::RegisterBenchmark(("MiniPaint/" + tree.name).c_str(), miniPaint, &tree);
    benchmark::RegisterBenchmark(("MiniPaintFloor/" + tree.name).c_str(), miniPaintFloor, &tree);
}

void printSameBars(const BenchTree& tree) {
    MiniRun run(tree.root);
    bool same = false;
    if (run.window != nullptr) {
        // Each paint turns the flashing bars' phase: both drawings start from the same one.
        std::uint8_t flashing[BatterySlotSet::slotCount];
        std::uint8_t phase[BatterySlotSet::slotCount];
        std::copy(std::begin(barFlashing), std::end(barFlashing), flashing);
        std::copy(std::begin(barFlashPhase), std::end(barFlashPhase), phase);
        paintMiniBars();
        const QImage program = run.window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::copy(std::begin(flashing), std::end(flashing), barFlashing);
        std::copy(std::begin(phase), std::end(phase), barFlashPhase);
        QImage direct(program.size(), QImage::Format_RGB32);
        QPainter painter(&direct);
        drawDirectBars(painter, direct.width(), direct.height());
        painter.end();
        same = direct == program;
    }
    std::printf("The mini monitor's direct drawing is its picture pixel for pixel: %s\n",
                same ? "yes" : "no");
}
