// One paint of the mini monitor, as its 500 ms timer runs it: the query through the Linux
// driver, the drawing into the off-screen picture, its shape and its showing on the real
// window port (offscreen platform). Beside its floor: one pass over the files the query
// needs and one copy of a 119 x 72 picture.

#include "MiniMonitorBench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <cstring>
#include <string>
#include <vector>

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

void miniPaint(benchmark::State& state, const BenchTree* tree) {
    PowerSupplyClass supplies(tree->root);
    LinuxBatteryDriver driver(supplies);
    LinuxSystemPower power(supplies);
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

}  // namespace

void registerMiniMonitorBenchmarks(const BenchTree& tree) {
    benchmark::RegisterBenchmark(("MiniPaint/" + tree.name).c_str(), miniPaint, &tree);
    benchmark::RegisterBenchmark(("MiniPaintFloor/" + tree.name).c_str(), miniPaintFloor, &tree);
}
