// One paint of the mini monitor on the two-battery laptop's tree, as its 500 ms timer runs
// it: the query through the Linux driver, the drawing into the off-screen picture, its
// shape and its showing on the real window port (offscreen platform). Beside its floor:
// the query's raw reads and one copy of a 119 x 72 picture.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "RawReads.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeOsVersion.h"
#include "mini/MiniBars.h"
#include "mini/MiniMonitor.h"
#include "mini/MiniMonitorState.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "platform/qt/QtWindowSystem.h"
#include "storage/Settings.h"

namespace {

// Made once for the process and never ended: benchmarks run more than once.
void ensureApplication() {
    static QApplication* application = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "quenvor-bench";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    (void)application;
}

void BM_MiniPaintFloor(benchmark::State& state) {
    std::vector<std::uint32_t> picture(119 * 72, 0x00FF0000);
    std::vector<std::uint32_t> shown(picture.size());
    for (auto _ : state) {
        rawReads(2);
        std::memcpy(shown.data(), picture.data(), picture.size() * sizeof picture[0]);
        benchmark::DoNotOptimize(shown.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MiniPaintFloor);

void BM_MiniPaint(benchmark::State& state) {
    ensureApplication();
    LinuxBatteryDriver driver(benchFixture);
    LinuxSystemPower power(benchFixture);
    FakeMessageBoxes boxes;
    FakeOsVersion version;
    QtWindowSystem windows;
    ports = Ports{};
    ports.batteryDriver = &driver;
    ports.systemPower = &power;
    ports.messageBoxes = &boxes;
    ports.osVersion = &version;
    ports.windowSystem = &windows;
    monitorState.runSlotSet = std::make_unique<BatterySlotSet>(noWindow);
    settings.record.miniX = 100;
    settings.record.miniY = 100;
    openMiniMonitor(noWindow);
    QWidget* window = windows.widget(miniWindow);
    if (window == nullptr) {
        state.SkipWithError("the mini window did not open");
    } else {
        QApplication::processEvents();
        for (auto _ : state) {
            paintMiniBars();
            window->repaint();  // shows the picture now, as the event loop would next
        }
        windows.destroyWindow(miniWindow);
        QApplication::processEvents();
    }
    monitorState.runSlotSet.reset();
    ports = Ports{};
}
BENCHMARK(BM_MiniPaint);

}  // namespace
