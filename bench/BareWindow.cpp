// A bare Qt 6 program, the yardstick of the real windows' measures (scripts/bench-windows.sh):
//
//   quenvor-bare-window W H                    a window of W x H pixels and nothing else
//   quenvor-bare-window W H chart X Y CW CH MS the same window drawing the charge chart of a
//                                              run (100 samples, a new one every MS ms, the
//                                              reference lines and the summary) with QPainter
//                                              into CW x CH at X, Y, whole, at every sample
//   quenvor-bare-window W H bars MS            a window painting the mini monitor's bars
//                                              every MS ms
//   quenvor-bare-window W H text               the window showing a line of text (the
//                                              least a window with text costs: its fonts)
//
// After chart or bars, "read" reads the batteries too before each new picture, the least
// way (the class folder listed, each supply's uevent read once, the charges taken from
// them), and draws the picture from what it read: the least that shows the same live
// charge. It reads on a thread of its own, as a window that a slow battery must not hold
// up does; "read here" reads on the window thread. The chart's window then also shows what
// the main window shows anew while it samples: the count of samples and the run time, drawn
// as the program's value fields (a sunken panel and the text), each only when it changes.
// The bars' window keeps the run time's text each second, as the program does for its
// hidden main window.
//
// The chart is DirectChart, the benchmarks' direct drawing of the program's chart.

#include <qdrawutil.h>
#include <QApplication>
#include <QBitmap>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <semaphore>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "BenchTrees.h"
#include "DirectBars.h"
#include "DirectChart.h"
#include "app/ChargeChart.h"
#include "app/DrawingObjects.h"
#include "app/MainWindow.h"
#include "fakes/FakeBatteryDriver.h"
#include "fakes/FakeSystemPower.h"
#include "monitor/MonitorState.h"
#include "monitor/TimeText.h"
#include "platform/Ports.h"
#include "platform/linux/ThreadPlacement.h"
#include "platform/qt/FontFaces.h"
#include "storage/Settings.h"

namespace {

// The least reading of the batteries that shows what the pictures show: the class folder
// listed, each supply's uevent read (the supplies found once, in name order, as slots are),
// and from them each battery's charge in percent and whether the mains are online.
class LeastReading {
  public:
    explicit LeastReading(const std::string& root) : pass_(root) {}

    void run() {
        percents_.clear();
        online_ = false;
        pass_.run([this](std::string_view uevent) { take(uevent); });
    }

    const std::vector<float>& percents() const { return percents_; }
    bool online() const { return online_; }

  private:
    // A key's number in a uevent, or -1.
    static long long number(std::string_view uevent, std::string_view key) {
        const std::size_t at = uevent.find(key);
        return at == std::string_view::npos
                   ? -1
                   : std::strtoll(uevent.data() + at + key.size(), nullptr, 10);
    }
    void take(std::string_view uevent) {
        if (uevent.find("POWER_SUPPLY_TYPE=Mains") != std::string_view::npos) {
            online_ = online_ || number(uevent, "POWER_SUPPLY_ONLINE=") == 1;
            return;
        }
        if (uevent.find("POWER_SUPPLY_TYPE=Battery") == std::string_view::npos ||
            uevent.find("POWER_SUPPLY_SCOPE=Device") != std::string_view::npos) {
            return;
        }
        long long now = number(uevent, "POWER_SUPPLY_ENERGY_NOW=");
        long long full = number(uevent, "POWER_SUPPLY_ENERGY_FULL=");
        if (now < 0 || full <= 0) {
            now = number(uevent, "POWER_SUPPLY_CHARGE_NOW=");
            full = number(uevent, "POWER_SUPPLY_CHARGE_FULL=");
        }
        if (now >= 0 && full > 0) {
            percents_.push_back(
                static_cast<float>(static_cast<double>(now) / static_cast<double>(full) * 100.0));
        }
    }

    SinglePass pass_;
    std::vector<float> percents_;
    bool online_ = false;
};

// That reading, or none. A battery whose files answer slowly (an embedded controller that
// stalls) must not hold up the window, so the reading is made on a thread of its own,
// beside the window thread on its processor, and the window thread waits a short while for
// it; with "here" it is made on the window thread instead (the least reading, which a slow
// battery freezes).
class Reading {
  public:
    enum class Way { None, Beside, Here };

    explicit Reading(Way way) : way_(way) {
        if (way != Way::None) {
            pass_ = std::make_unique<LeastReading>("/sys/class/power_supply");
        }
        if (way == Way::Beside) {
            thread_ = std::thread([this] { readWhenAsked(); });
        }
    }
    ~Reading() {
        if (thread_.joinable()) {
            quit_ = true;
            asked_.release();
            thread_.join();
        }
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // What the last reading found; nothing when it does not read.
    const LeastReading* found() const { return pass_.get(); }

    // True when the batteries were read: false while a slow reading is still under way.
    bool run() {
        if (way_ == Way::Here) {
            pass_->run();
        }
        if (way_ != Way::Beside) {
            return true;
        }
        if (underWay_ && !read_.try_acquire()) {
            return false;
        }
        underWay_ = false;
        keepBesideThisThread(thread_, besideCpu_);
        asked_.release();
        underWay_ = !read_.try_acquire_for(std::chrono::milliseconds(25));
        return !underWay_;
    }

  private:
    void readWhenAsked() {
        for (;;) {
            asked_.acquire();
            if (quit_) {
                return;
            }
            pass_->run();
            read_.release();
        }
    }

    Way way_;
    std::unique_ptr<LeastReading> pass_;
    std::counting_semaphore<2> asked_{0};  // a request, and the last one at the end
    std::binary_semaphore read_{0};
    std::atomic<bool> quit_{false};
    bool underWay_ = false;
    int besideCpu_ = -1;
    std::thread thread_;
};

// The way of reading that the arguments from index i on ask for.
Reading::Way readingWay(int argc, char** argv, int i) {
    if (argc <= i || std::strcmp(argv[i], "read") != 0) {
        return Reading::Way::None;
    }
    return argc > i + 1 && std::strcmp(argv[i + 1], "here") == 0 ? Reading::Way::Here
                                                                 : Reading::Way::Beside;
}

class BareChart : public QWidget {
  public:
    BareChart(QRect area, int intervalMs, Reading::Way read) : chart_(area), reading_(read) {
        if (read != Reading::Way::None) {
            // What else the main window shows anew while it samples: the count of samples at
            // each, the run time each second (the program's fields at 1.5 pixels a unit).
            fields_ = true;
            connect(&clock_, &QTimer::timeout, this, [this] {
                formatHoursMinutesSeconds(++seconds_, runTime_, sizeof runTime_);
                update(runTimeField_);
            });
            clock_.start(1000);
        }
        chartRect = Rect{0, 0, area.width(), area.height()};
        pixelsPerPercent = static_cast<float>(area.height() - 2) * 0.01f;
        pixelsPerSample = static_cast<float>(area.width() - 2) * 0.01f;
        monitorState.comparisonIndex = 4;
        monitorState.ratePercentPerSec = 0.01f;
        for (int i = 0; i < 100; ++i) {
            addSample();
        }
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!reading_.run()) {
                return;  // the tick waits for its reading
            }
            if (const LeastReading* found = reading_.found();
                found != nullptr && !found->percents().empty()) {
                const std::vector<float>& packs = found->percents();
                // The charge of the packs together, as the tick samples it.
                float sum = 0.0f;
                for (const float percent : packs) {
                    sum += percent;
                }
                readPercent_ = static_cast<int>(sum / static_cast<float>(packs.size()));
            }
            addSample();
            update(chart_);
            if (fields_) {
                update(countField_);
            }
        });
        timer_.start(intervalMs);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        if (fields_) {
            // Only the fields that changed: a sunken panel and its text, as a value field.
            p.setFont(fieldFont_);
            if (event->region().intersects(countField_)) {
                drawField(p, countField_, QString::number(samples_));
            }
            if (event->region().intersects(runTimeField_)) {
                drawField(p, runTimeField_, QString::fromUtf8(runTime_));
            }
        }
        if (!event->region().intersects(chart_)) {
            return;
        }
        p.setBackground(Qt::white);
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setClipRect(chart_);
        p.translate(chart_.topLeft());
        drawing_.drawBackground(p);
        std::vector<QRect> unused;
        drawing_.drawChanging(p, chart_.width(), unused);
    }

  private:
    void drawField(QPainter& p, const QRect& field, const QString& text) {
        p.fillRect(field, palette().window());
        qDrawShadePanel(&p, field, palette(), true, 1);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(field.adjusted(3, 1, -1, -1), Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    void addSample() {
        ::addSample(readPercent_ >= 0 ? readPercent_ : 100 - samples_ % 60,
                    SystemTime{2004, 3, 4, 18, 10, static_cast<std::uint16_t>(samples_ / 60 % 60),
                               static_cast<std::uint16_t>(samples_ % 60), 0});
        ++samples_;
    }

    QRect chart_;
    Reading reading_;
    DirectChart drawing_;
    QTimer timer_;
    int samples_ = 0;
    int readPercent_ = -1;  // the charge last read, once read
    bool fields_ = false;
    const QRect countField_{114, 163, 52, 16};
    const QRect runTimeField_{114, 189, 52, 16};
    const QFont fieldFont_{fontFace("MS Sans Serif"), 8};
    QTimer clock_;
    std::uint32_t seconds_ = 0;
    char runTime_[16] = "00:00:00";
};

class BareBars : public QWidget {
  public:
    BareBars(int intervalMs, Reading::Way read)
        : reading_(read), read_(read != Reading::Way::None) {
        if (read != Reading::Way::None) {
            // The run's clock goes on each second behind the mini monitor, as in the program:
            // its text is kept for the hidden main window, which shows it when it is opened.
            connect(&clock_, &QTimer::timeout, this,
                    [this] { formatHoursMinutesSeconds(++seconds_, runTime_, sizeof runTime_); });
            clock_.start(1000);
        }
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!reading_.run()) {
                return;  // the repaint waits for its reading
            }
            if (read_) {
                // The bars show what was read: each pack's charge, the mains.
                BatterySlotSet& set = *monitorState.runSlotSet;
                const std::vector<float>& percents = reading_.found()->percents();
                for (std::size_t slot = 0;
                     slot < percents.size() &&
                     slot < static_cast<std::size_t>(BatterySlotSet::slotCount);
                     ++slot) {
                    set.percent[slot] = percents[slot];
                }
                powerStatus.ACLineStatus =
                    reading_.found()->online() ? AC_LINE_ONLINE : AC_LINE_OFFLINE;
            }
            // As the program, a picture the same as the one shown is not shown again.
            if (std::vector<int> state = directBarsState(); state != shown_) {
                shown_ = std::move(state);
                update();
            }
        });
        timer_.start(intervalMs);
    }

    // The program's mini window is shaped: its white pixels are see-through. The bars do
    // not move on a fixture, so the shape is set once, from the first picture.
    void shape() {
        QImage picture(size(), QImage::Format_RGB32);
        QPainter p(&picture);
        drawDirectBars(p, width(), height());
        p.end();
        setMask(QBitmap::fromImage(picture.createMaskFromColor(qRgb(255, 255, 255))));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        drawDirectBars(p, width(), height());
    }

  private:
    Reading reading_;
    bool read_;
    QTimer timer_;
    std::vector<int> shown_;  // what the picture last shown was drawn from
    QTimer clock_;
    std::uint32_t seconds_ = 0;
    char runTime_[16] = "00:00:00";
};

// The run's slot set over two discharging packs of 50000 mWh holding first and second
// mWh, the settings at their defaults.
void startRunOfTwoPacks(FakeBatteryDriver& driver, FakeSystemPower& power, std::uint32_t first,
                        std::uint32_t second) {
    ports.batteryDriver = &driver;
    ports.systemPower = &power;
    BatteryInformation info{};
    info.Capabilities = BATTERY_SYSTEM_BATTERY;
    info.FullChargedCapacity = 50000;
    driver.interfaces.clear();
    for (const std::uint32_t remaining : {first, second}) {
        FakeBatteryDriver::Interface pack;
        pack.setInformation(info);
        pack.status = BatteryStatus{BATTERY_DISCHARGING, remaining, 11500, -10000};
        driver.interfaces.push_back(pack);
    }
    settings.record = Settings().record;
    monitorState.runSlotSet = std::make_unique<BatterySlotSet>(noWindow);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) {
        return 64;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    std::unique_ptr<QWidget> window;
    FakeBatteryDriver driver;
    FakeSystemPower power;
    if (argc >= 9 && std::strcmp(argv[3], "chart") == 0) {
        // The run's slot set, for the chart's summary: two packs at half charge.
        startRunOfTwoPacks(driver, power, 25000, 25000);
        createDrawingObjects(96);
        window = std::make_unique<BareChart>(
            QRect(std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7])),
            std::atoi(argv[8]), readingWay(argc, argv, 9));
    } else if (argc >= 5 && std::strcmp(argv[3], "bars") == 0) {
        // The mini monitor's picture on the two-pack fixture: packs at 50 and 75 %, on
        // battery power.
        powerStatus.ACLineStatus = AC_LINE_OFFLINE;
        startRunOfTwoPacks(driver, power, 25000, 37500);
        window = std::make_unique<BareBars>(std::atoi(argv[4]), readingWay(argc, argv, 5));
    } else if (argc >= 4 && std::strcmp(argv[3], "text") == 0) {
        window = std::make_unique<QLabel>("Charge 100%   Remaining 2:33   Capacity 48000 mWh");
    } else {
        window = std::make_unique<QWidget>();
    }
    window->resize(width, height);
    if (auto* bars = dynamic_cast<BareBars*>(window.get())) {
        bars->shape();
    }
    window->show();
    const int result = QApplication::exec();
    window.reset();
    monitorState.runSlotSet.reset();
    return result;
}
