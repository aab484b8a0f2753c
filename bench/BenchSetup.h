#pragma once

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "fakes/FakeSound.h"
#include "fakes/FakeWindowSystem.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxClock.h"
#include "platform/linux/LinuxSharedMemory.h"
#include "platform/linux/LinuxSystemPower.h"
#include "platform/linux/PowerSupplyClass.h"
#include "platform/qt/ChartHost.h"

// The chart's size in the benchmarks: about the main window's chart at its first size.
inline constexpr int chartWidth = 700;
inline constexpr int chartHeight = 480;

// A chart host that paints each picture at once where it asks to be painted, in an image of
// its own standing for the window's backing store.
class BenchChartHost : public ChartHost {
  public:
    BenchChartHost() : ChartHost(nullptr), store_(chartWidth, chartHeight, QImage::Format_RGB32) {}
    const QImage& store() const { return store_; }

  protected:
    void showPart(const QRegion& part) override {
        QPainter painter(&store_);
        paintOn(painter, part);
    }

  private:
    QImage store_;
};

// The window port of the benchmarks: texts kept as the fake keeps them, the chart drawn
// through the real Qt canvas into a chart host's image.
class BenchWindowSystem : public FakeWindowSystem {
  public:
    BenchWindowSystem();
    std::unique_ptr<Canvas> paintControl(WindowHandle window, int controlId) override;
    const QImage& chartImage() const { return host_.store(); }

  private:
    BenchChartHost host_;
};

// A run of the monitor on a tree, as at start-up: the real Linux ports for batteries, clock
// and shared record, the chart drawn for real; a full chart of 100 samples already taken.
class BenchRun {
  public:
    explicit BenchRun(const std::string& root);
    ~BenchRun();
    BenchRun(const BenchRun&) = delete;
    BenchRun& operator=(const BenchRun&) = delete;

    BenchWindowSystem windows;

  private:
    PowerSupplyClass supplies_;
    LinuxBatteryDriver driver_;
    LinuxSystemPower power_;
    LinuxClock clock_;
    std::string runtime_;
    std::unique_ptr<LinuxSharedMemory> memory_;
    FakeSound sound_;
};

// Fills the history with count samples, falling from 100 %, one a second.
void fillHistory(int count);
