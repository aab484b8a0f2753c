// The charge chart drawn through the Qt canvas, pixel for pixel against pictures kept in
// tests/data/chart. Set QUENVOR_WRITE_CHART_PICTURES=1 to write them anew (only when a
// change of the picture is meant).

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/ChargeChart.h"
#include "app/DrawingObjects.h"
#include "app/MainWindow.h"
#include "platform/qt/CanvasCache.h"
#include "platform/qt/ChartHost.h"
#include "platform/qt/QtCanvas.h"
#include "resources/MainWindowIds.h"
#include "support/EngineTest.h"

namespace {

// The fake window port, but its chart control draws into a real image, keeping fonts and
// pictures from paint to paint as the chart host does.
class ImageWindowSystem : public FakeWindowSystem {
  public:
    std::unique_ptr<Canvas> paintControl(WindowHandle, int) override {
        return std::make_unique<QtCanvas>(image, &cache);
    }
    QImage image;
    CanvasCache cache;
};

// The fake window port with the real chart host, which paints each picture at once where
// it asks to be painted, in an image standing for the window's backing store.
class StoreHost : public ChartHost {
  public:
    StoreHost() : ChartHost(nullptr) {}
    QImage store;

  protected:
    void showPart(const QRegion& part) override {
        QPainter painter(&store);
        paintOn(painter, part);
    }
};

class StoreWindowSystem : public FakeWindowSystem {
  public:
    std::unique_ptr<Canvas> paintControl(WindowHandle, int) override { return host.canvas(); }
    StoreHost host;
};

struct History {
    const char* name;
    int width;
    int height;
    int samples;
    int (*percentAt)(int sample);
    float rate;
    int comparisonRow;
    bool running;  // with a run's slot set: the capacity summary
};

const History histories[] = {
    {"empty_stopped", 402, 302, 0, [](int) { return 0; }, 0.0f, 0, false},
    {"quarter_full_with_comparison", 402, 302, 25, [](int) { return 50; }, 0.01f, 4, false},
    {"falling_two_packs", 700, 480, 150, [](int i) { return 100 - i * 2 / 5; }, 0.02f, 2, true},
    {"wrapped_ring_charging", 523, 377, 1005, [](int i) { return 20 + (i * 7) % 81; }, -0.015f, 0,
     true},
    {"zigzag_noise", 640, 400, 120, [](int i) { return i % 2 == 0 ? 30 + i % 7 : 70 - i % 5; },
     0.004f, 1, false},
    {"single_sample", 300, 200, 1, [](int) { return 100; }, 0.0f, 3, false},
};

class ChartPixels : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &imageWindows;
        createDrawingObjects(96);
    }

    void prepare(const History& h) {
        chartRect = Rect{0, 0, h.width, h.height};
        pixelsPerPercent = static_cast<float>(h.height - 2) * 0.01f;
        pixelsPerSample = static_cast<float>(h.width - 2) * 0.01f;
        imageWindows.rects[{window, ID_CHART}] = Rect{182, 10, 182 + h.width, 10 + h.height};
        imageWindows.image = QImage(h.width, h.height, QImage::Format_RGB32);
        imageWindows.image.fill(Qt::green);
        SampleHistory& history = monitorState.history;
        for (int i = 0; i < h.samples; ++i) {
            const int n = history.historyNext;
            history.historyPercent[n] = h.percentAt(i);
            history.historyTime[n] = SystemTime{2004, 3, 4, 18, 18, 0, 0, 0};
            history.historyTime[n].hour = static_cast<std::uint16_t>(10 + i / 3600);
            history.historyTime[n].minute = static_cast<std::uint16_t>(i / 60 % 60);
            history.historyTime[n].second = static_cast<std::uint16_t>(i % 60);
            history.historyNext = (n + 1) % SampleHistory::capacity;
        }
        monitorState.ratePercentPerSec = h.rate;
        monitorState.comparisonIndex = h.comparisonRow;
        if (h.running) {
            FakeBatteryDriver::Interface pack;
            BatteryInformation info{};
            info.Capabilities = BATTERY_SYSTEM_BATTERY;
            info.FullChargedCapacity = 50000;
            pack.setInformation(info);
            pack.status = BatteryStatus{BATTERY_DISCHARGING, 25000, 11500, -10000};
            driver.interfaces = {pack, pack};
            beginRun(100, 0);
            monitorState.runSlotSet->startCapacity[0] = 26000;
            monitorState.runSlotSet->startCapacity[1] = 25500;
        }
    }

    ImageWindowSystem imageWindows;
};

TEST_F(ChartPixels, EveryPixelAsKept) {
    const bool write = std::getenv("QUENVOR_WRITE_CHART_PICTURES") != nullptr;
    for (const History& h : histories) {
        SCOPED_TRACE(h.name);
        reset();
        ports.windowSystem = &imageWindows;
        prepare(h);
        const std::string path = std::string(QUENVOR_CHART_PICTURES) + "/" + h.name + ".png";
        // Twice: the second paint may reuse what the first kept.
        for (int paint = 0; paint < 2; ++paint) {
            paintChart(window);
            const QImage drawn = imageWindows.image.convertToFormat(QImage::Format_RGB32);
            if (write) {
                ASSERT_TRUE(drawn.save(QString::fromStdString(path)));
                continue;
            }
            const QImage kept =
                QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(kept.isNull()) << path;
            ASSERT_EQ(kept.size(), drawn.size());
            int differing = 0;
            for (int y = 0; y < kept.height(); ++y) {
                differing += std::memcmp(kept.constScanLine(y), drawn.constScanLine(y),
                                         static_cast<std::size_t>(kept.width()) * 4) != 0;
            }
            EXPECT_EQ(differing, 0) << "rows that differ, paint " << paint;
        }
    }
}

// A run's paints, one after another into the same image, against the same chart drawn
// afresh each time into a new image: not one pixel may differ, whatever the curve, the
// lines and the texts did in the paints before. Drawn by the canvas into an image, and
// painted by the chart host only where each new picture asks to be painted.
TEST_F(ChartPixels, EachPaintOverTheLastEqualsAFreshDrawing) {
    struct Frame {
        int newSamples;
        int percent;
        float rate;
        int comparisonRow;
        bool stopped;  // after Stop: no summary
    };
    const Frame frames[] = {
        {1, 100, 0.0f, 0, false},    {1, 99, 0.01f, 4, false},    {8, 97, 0.02f, 4, false},
        {1, 40, 0.2f, 2, false},     {95, 60, -0.03f, 18, false}, {1, 5, 0.05f, 1, false},
        {1, 100, 0.0f, 0, false},    {17, 33, 0.001f, 7, true},   {1, 90, 0.3f, 4, true},
        {1000, 50, -0.2f, 3, false},
    };
    const History& size = histories[2];  // 700 x 480
    for (const bool shownByHost : {false, true}) {
        SCOPED_TRACE(shownByHost ? "shown by the chart host" : "drawn into an image");
        reset();
        prepare(size);
        StoreWindowSystem stored;
        stored.rects = imageWindows.rects;
        stored.host.resize(size.width, size.height);
        stored.host.store = QImage(size.width, size.height, QImage::Format_RGB32);
        stored.host.store.fill(Qt::green);
        WindowSystem& shown = shownByHost ? static_cast<WindowSystem&>(stored) : imageWindows;
        ports.windowSystem = &shown;
        monitorState.history = SampleHistory{};
        monitorState.history.historyNext = 0;
        for (int& percent : monitorState.history.historyPercent) {
            percent = -1;
        }
        int sample = 0;
        for (const Frame& f : frames) {
            SCOPED_TRACE("frame after sample " + std::to_string(sample + f.newSamples));
            for (int i = 0; i < f.newSamples; ++i, ++sample) {
                SampleHistory& history = monitorState.history;
                history.historyPercent[history.historyNext] = (f.percent + i * 7) % 101;
                history.historyTime[history.historyNext] =
                    SystemTime{2004,
                               3,
                               4,
                               18,
                               10,
                               static_cast<std::uint16_t>(sample / 60 % 60),
                               static_cast<std::uint16_t>(sample % 60),
                               0};
                history.historyNext = (history.historyNext + 1) % SampleHistory::capacity;
            }
            monitorState.ratePercentPerSec = f.rate;
            monitorState.comparisonIndex = f.comparisonRow;
            if (f.stopped) {
                monitorState.runSlotSet.reset();
            }
            paintChart(window);
            const QImage drawn = shownByHost ? stored.host.store.copy() : imageWindows.image.copy();

            ImageWindowSystem fresh;
            fresh.rects = imageWindows.rects;
            fresh.image = QImage(size.width, size.height, QImage::Format_RGB32);
            fresh.image.fill(Qt::green);
            ports.windowSystem = &fresh;
            paintChart(window);
            ports.windowSystem = &shown;
            int differing = 0;
            for (int y = 0; y < drawn.height(); ++y) {
                differing += std::memcmp(fresh.image.constScanLine(y), drawn.constScanLine(y),
                                         static_cast<std::size_t>(drawn.width()) * 4) != 0;
            }
            EXPECT_EQ(differing, 0) << "rows that differ";
            if (shownByHost) {
                EXPECT_EQ(stored.host.picture(), fresh.image) << "the host's own picture";
            }
        }
    }
}

}  // namespace

namespace {

// At a device pixel ratio above 1 the chart is drawn at the device's resolution, not made at
// 1x and blown up: of the 2 x 2 blocks of device pixels that the picture draws on (any pixel
// off the field's colour), a blown-up picture has four equal pixels in every one, a picture
// drawn at twice the pixels (text glyphs, sloped lines) in far fewer.
TEST_F(ChartPixels, DrawnAtTheDevicesResolution) {
    const History& h = histories[2];  // 700 x 480, a run
    prepare(h);
    StoreWindowSystem stored;
    stored.rects = imageWindows.rects;
    stored.host.resize(h.width, h.height);
    stored.host.store = QImage(h.width, h.height, QImage::Format_RGB32);
    ports.windowSystem = &stored;
    paintChart(window);
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage shown(qCeil(h.width * ratio), qCeil(h.height * ratio), QImage::Format_RGB32);
        shown.setDevicePixelRatio(ratio);
        shown.fill(Qt::green);
        {
            QPainter painter(&shown);
            stored.host.paintOn(painter, QRegion(0, 0, h.width, h.height));
        }
        const QRgb field = qRgb(255, 255, 150);
        int drawn = 0;
        int equal = 0;
        for (int y = 0; y + 1 < shown.height(); y += 2) {
            for (int x = 0; x + 1 < shown.width(); x += 2) {
                const QRgb block[4] = {shown.pixel(x, y), shown.pixel(x + 1, y),
                                       shown.pixel(x, y + 1), shown.pixel(x + 1, y + 1)};
                if (std::all_of(block, block + 4, [&](QRgb p) { return p == field; })) {
                    continue;
                }
                ++drawn;
                equal += std::all_of(block, block + 4, [&](QRgb p) { return p == block[0]; });
            }
        }
        ASSERT_GT(drawn, 1000);
        const double share = static_cast<double>(equal) / drawn;
        if (ratio == 2.0) {
            EXPECT_LT(share, 0.8) << "a picture made at 1x and doubled has 1.0";
        }
        EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), qRgb(0, 0, 0))
            << "the frame reaches the last device pixel";
    }
}

}  // namespace
