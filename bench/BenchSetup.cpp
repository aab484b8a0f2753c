/*
 * Brings the monitor's global state to that of a run in progress: ports pointing at BenchRun's own
 * members, display hooks, chart scales, settings, a slot set and a filled history. As all of this
 * is global, one BenchRun at a time can be alive, and its destructor clears the ports that point
 * into it. BenchWindowSystem gives a canvas on its own chart host whatever control is asked for.
 */
#include "BenchSetup.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "DirectChart.h"
#include "app/ChargeChart.h"
#include "app/DrawingObjects.h"
#include "app/MainWindow.h"
#include "app/StatusPanel.h"
#include "monitor/DisplayHooks.h"
#include "monitor/MonitorState.h"
#include "platform/Ports.h"
#include "resources/MainWindowIds.h"
#include "storage/Settings.h"
#include "storage/SharedStatusBlock.h"

BenchWindowSystem::BenchWindowSystem() {
    host_.resize(chartWidth, chartHeight);
    rects[{mainWindow, ID_CHART}] = Rect{182, 10, 182 + chartWidth, 10 + chartHeight};
}

std::unique_ptr<Canvas> BenchWindowSystem::paintControl(WindowHandle, int) {
    return host_.canvas();
}

void fillHistory(int count) {
    SampleHistory& history = monitorState.history;
    for (int i = 0; i < count; ++i) {
        // Both fields go in before addSample, which moves historyNext on to the next slot. With
        // count 100 the last sample, i = 99, is 100 - 59 = 41 percent at 10:01:39.
        history.historyRemainingSecs[history.historyNext] = 9213 - i;
        history.historyTotalLifeHours[history.historyNext] = 3.42f;
        addSample(100 - i * 60 / std::max(count, 1),
                  SystemTime{2004, 3, 4, 18, static_cast<std::uint16_t>(10 + i / 3600),
                             static_cast<std::uint16_t>(i / 60 % 60),
                             static_cast<std::uint16_t>(i % 60), 0});
    }
}

BenchRun::BenchRun(const std::string& root)
    : supplies_(root), driver_(supplies_), power_(supplies_) {
    char pattern[] = "/tmp/quenvor-bench-run-XXXXXX";
    runtime_ = ::mkdtemp(pattern) == nullptr ? "/tmp" : pattern;
    memory_ = std::make_unique<LinuxSharedMemory>(runtime_, runtime_);
    ports = Ports{};
    ports.batteryDriver = &driver_;
    ports.systemPower = &power_;
    ports.clock = &clock_;
    ports.sharedMemory = memory_.get();
    ports.windowSystem = &windows;
    ports.sound = &sound_;
    displayHooks = silentDisplayHooks();
    displayHooks.refreshStatusPanel = refreshStatusPanel;
    displayHooks.paintChart = paintChart;
    createDrawingObjects(96);
    chartRect = Rect{0, 0, chartWidth, chartHeight};
    // Two pixels are left for the outline: 478 * 0.01 gives 4.78 pixels a percent, and 698 * 0.01
    // below gives 6.98 a sample.
    pixelsPerPercent = static_cast<float>(chartHeight - 2) * 0.01f;
    pixelsPerSample = static_cast<float>(chartWidth - 2) * 0.01f;
    settings.record = Settings().record;
    monitorState = MonitorState{};
    Clear(mainWindow);
    monitorState.comparisonIndex = 4;
    monitorState.ratePercentPerSec = 0.01f;
    sharedStatusBlock = std::make_unique<SharedStatusBlock>();
    monitorState.runSlotSet = std::make_unique<BatterySlotSet>(mainWindow);
    monitorState.runState = Running;
    monitorState.startPercent = 100;
    monitorState.startClock = ports.clock->runClockMs();
    fillHistory(100);
}

// The slot set and the status block go first, while the ports and the shared memory they were made
// under still stand.
BenchRun::~BenchRun() {
    monitorState.runSlotSet.reset();
    sharedStatusBlock.reset();
    memory_.reset();
    ports = Ports{};
    ::rmdir(runtime_.c_str());
}
