/*
 * Runs the mini monitor in a real Qt window and checks its pixels, shape, tooltip, dragging and
 * closing, with the batteries and the rest of the system faked. open() takes every test there: it
 * sets the batteries, creates the main window, begins a run and double-clicks to bring up the mini
 * window. From then on a test changes the fake's values or powerStatus, calls repaintMiniMonitor
 * and processes events, and only then looks at the picture. Much of the state is global, such as
 * miniWindow, dragActive and the flashing arrays, so the fixture resets it for each test.
 */
#include <gtest/gtest.h>
#include <malloc.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <cstring>

#include "app/MainWindow.h"
#include "mini/MiniMonitor.h"
#include "mini/MiniMonitorState.h"
#include "monitor/RunControl.h"
#include "platform/qt/PopupWindow.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/WrapLines.h"
#include "resources/MainWindowTemplate.h"
#include "support/EngineTest.h"

namespace {

using Interface = FakeBatteryDriver::Interface;

const QColor white(255, 255, 255);
const QColor black(0, 0, 0);
const QColor red(255, 0, 0);
const QColor green(0, 255, 0);

// A battery at capacity / 1000 of a full charge.
Interface battery(std::uint32_t capacity) {
    Interface interface;
    // In seconds: 3600 + 2 * 60 + 5, which the tooltip shows as 01:02:05.
    interface.setValue(BatteryInformationLevel::BatteryEstimatedTime, 3725);
    BatteryInformation info{};
    info.FullChargedCapacity = 1000;
    interface.setInformation(info);
    // 11558 mV appears in the tooltip as 11.56 Volts, and the negative rate of 15453 mW as a
    // discharge.
    interface.status = BatteryStatus{BATTERY_DISCHARGING, capacity, 11558, -15453};
    return interface;
}

// The real window port on the offscreen platform, the rest of the system on fakes: the
// main window from its template, a run on the fake batteries, the mini monitor opened by
// a double click on the main window.
class QtMiniMonitorTest : public EngineTest {
  protected:
    // Set in the constructor, which runs before SetUp, so the hooks are in place by the time the
    // base's SetUp runs.
    QtMiniMonitorTest() { displayUnderTest = windowLayerDisplayHooks(); }

    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
        // These are globals that outlive a test, so one that ended with the mini window open, a
        // bar in its dark phase or a drag under way would otherwise affect the next.
        miniWindow = noWindow;
        std::memset(barFlashing, 0, sizeof barFlashing);
        std::memset(barFlashPhase, 0, sizeof barFlashPhase);
        dragActive = 0;
    }

    void TearDown() override {
        if (mainWindow != noWindow) {
            // The mini window needs no call of its own, as it goes with the main window.
            qtWindows.destroyWindow(mainWindow);
            mainWindow = noWindow;
        }
        // The tooltip belongs to the application and not to this window, so it would stay up into
        // the next test.
        QToolTip::hideText();
        QApplication::processEvents();
        EngineTest::TearDown();
    }

    PopupWindow* open(std::vector<Interface> interfaces) {
        // The batteries must be in the fake before the main window is initialised and the run
        // begins, and the run comes before the double click that opens the mini monitor over it.
        driver.interfaces = std::move(interfaces);
        mainWindow = qtWindows.createWindow(mainWindowTemplate, mainWindowProc, noWindow);
        initMainWindow(mainWindow);
        qtWindows.showWindow(mainWindow, true);
        beginRun(100, 0);
        QTest::mouseDClick(qtWindows.widget(mainWindow), Qt::LeftButton, Qt::NoModifier,
                           QPoint(30, 300));
        QApplication::processEvents();  // shown and painted
        return qtWindows.popup(miniWindow);
    }

    // The picture after one more paint, as the window shows it.
    QImage paintOnce(PopupWindow* mini) {
        repaintMiniMonitor(miniWindow);
        QApplication::processEvents();
        // One fixed format lets the tests compare whole images, whatever format the grab came in.
        return mini->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    QtWindowSystem qtWindows;
};

TEST_F(QtMiniMonitorTest, BarsTicksAndColoursInTheShownPicture) {
    PopupWindow* mini = open({battery(579), battery(1000)});
    ASSERT_NE(mini, nullptr);
    // Set once open is done and before the next paint, which takes the bars' colour from it: red
    // on battery, green on mains.
    powerStatus.ACLineStatus = AC_LINE_OFFLINE;
    EXPECT_EQ(mini->size(), QSize(119, 36));
    EXPECT_TRUE(mini->isVisible());
    EXPECT_FALSE(qtWindows.widget(mainWindow)->isVisible());
    EXPECT_TRUE(mini->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(mini->windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt::Tool shares bits with other window types such as Qt::Popup and Qt::Dialog, so the whole
    // type field is compared and not a single bit tested.
    EXPECT_EQ((mini->windowFlags() & Qt::WindowType_Mask), Qt::Tool);

    const QImage image = paintOnce(mini);
    ASSERT_EQ(image.size(), QSize(119, 36));
    EXPECT_EQ(image, mini->image().convertToFormat(QImage::Format_RGB32))
        << "the window shows the off-screen picture as it is";
    struct Bar {
        int y;       // row origin
        int pixels;  // fill width
    };
    // A full bar is 100 pixels wide and fractions are dropped: 579 of 1000 is 57.9 %, so 57
    // pixels.
    for (const Bar bar : {Bar{5, 57}, Bar{23, 100}}) {
        SCOPED_TRACE(bar.y);
        // The fill starts at x = 17, so 57 pixels end at x = 73. Ticks stand every 10 pixels from
        // 28 to 108 and are drawn over the fill.
        for (int x = 17; x < 17 + bar.pixels; ++x) {
            const bool tick = x >= 28 && x <= 108 && (x - 28) % 10 == 0;
            EXPECT_EQ(image.pixelColor(x, bar.y + 4), tick ? black : red) << x;
        }
        // The first pixel past the fill: x = 74 for the first bar. For the full bar it is x = 117,
        // which is already the frame's right edge and black as well.
        EXPECT_EQ(image.pixelColor(17 + bar.pixels, bar.y + 4), black) << "the frame's inside";
        for (int y = bar.y; y <= bar.y + 10; ++y) {
            EXPECT_EQ(image.pixelColor(28, y), black) << "tick from y to y + 10: " << y;
            EXPECT_EQ(image.pixelColor(108, y), black) << y;
        }
        EXPECT_EQ(image.pixelColor(20, bar.y + 9), red) << "the fill's last row";
        EXPECT_EQ(image.pixelColor(20, bar.y + 10), black) << "the frame's bottom";
        EXPECT_EQ(image.pixelColor(20, bar.y - 1), black) << "the frame's top";
        EXPECT_EQ(image.pixelColor(20, bar.y - 2), white);
        EXPECT_EQ(image.pixelColor(16, bar.y + 4), black) << "the frame's left edge";
        EXPECT_EQ(image.pixelColor(117, bar.y + 4), black) << "its right edge";
        EXPECT_EQ(image.pixelColor(118, bar.y + 4), white) << "past it";
        EXPECT_NE(image.pixelColor(7, bar.y + 4), white) << "the icon";
    }
    EXPECT_EQ(image.pixelColor(60, 0), white);
    EXPECT_EQ(image.pixelColor(60, 35), white);

    // White is see-through: the window's shape is the rest.
    const QRegion shape = mini->mask();
    EXPECT_TRUE(shape.contains(QPoint(20, 9)));
    EXPECT_TRUE(shape.contains(QPoint(7, 9)));
    EXPECT_FALSE(shape.contains(QPoint(60, 0)));
    EXPECT_FALSE(shape.contains(QPoint(118, 9)));
    // Qt keeps the opacity in steps of 1/255, so the value read back may be slightly off.
    EXPECT_NEAR(mini->windowOpacity(), 190 / 255.0, 0.01);
}

TEST_F(QtMiniMonitorTest, GreenOnACAndABlinkOverTwoPaints) {
    // With a limit of 10 %, the first battery at 95 of 1000, or 9.5 %, flashes and the second at
    // 50 % does not.
    settings.record.flashThresholdPercent = 10;
    PopupWindow* mini = open({battery(95), battery(500)});
    ASSERT_NE(mini, nullptr);
    powerStatus.ACLineStatus = AC_LINE_ONLINE;  // as the next tick would read it
    // Two paints in a row are one of each phase. The test does not say which comes first, only
    // that they differ and that each is green or black.
    const QImage first = paintOnce(mini);
    const QImage second = paintOnce(mini);
    EXPECT_NE(first.pixelColor(20, 9), second.pixelColor(20, 9)) << "the low bar blinks";
    for (const QImage& image : {first, second}) {
        const QColor low = image.pixelColor(20, 9);
        EXPECT_TRUE(low == green || low == black);
        EXPECT_EQ(image.pixelColor(20, 27), green) << "the other bar stays";
        // Nine pixels from x = 17 end at x = 25, so x = 26 is empty in both phases. Rounding up to
        // 10 would colour it green in one of them.
        EXPECT_EQ(image.pixelColor(26, 9), black) << "9.5 % fills 9 pixels";
    }
}

// Counts the paints a widget receives.
class PaintCount : public QObject {
  public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the widget, so counting does not keep it from painting.
        return false;
    }
};

// A picture the same as the one shown is not shown again, nor drawn again once its drawing
// has left the picture as it was; a changed one is, and so is every picture of a flashing
// bar.
TEST_F(QtMiniMonitorTest, OnlyAChangedPictureIsShownAgain) {
    settings.record.flashThresholdPercent = 10;
    PopupWindow* mini = open({battery(500), battery(750)});
    ASSERT_NE(mini, nullptr);
    powerStatus.ACLineStatus = AC_LINE_OFFLINE;
    // Used in place of paintOnce, whose grab makes the window paint itself once more and would
    // spoil the count.
    const auto repaint = [] {
        repaintMiniMonitor(miniWindow);
        QApplication::processEvents();
    };
    // Brings the picture in line with the power state set above before the counting starts.
    repaint();
    const PaintCount count(mini);
    repaint();
    // Qt gives an image a new key whenever it is changed, so an equal key shows that nothing was
    // drawn into it, not merely that the pixels came out the same. The key is taken after one
    // repeat, since that repeat may still draw.
    const qint64 drawn = mini->image().cacheKey();
    repaint();
    EXPECT_EQ(count.paints, 0) << "the same picture was shown again";
    EXPECT_EQ(mini->image().cacheKey(), drawn) << "the same picture was drawn again";

    driver.interfaces[0].status->Capacity = 250;
    repaint();
    EXPECT_EQ(count.paints, 1) << "the changed picture was not shown";
    // 250 of 1000 fills 25 pixels, x = 17 to 41, so 30 lies in the bar and 50 past it. Neither is
    // on a tick.
    EXPECT_EQ(mini->image().pixelColor(30, 9), red);
    EXPECT_EQ(mini->image().pixelColor(50, 9), black) << "the shorter bar";

    // Below the threshold: shorter, then flashing from the next paint on, which shows the
    // fill first (the same picture), then black, then the fill again.
    driver.interfaces[0].status->Capacity = 50;
    // The count stood at 1. The shorter bar makes it 2, the unchanged fill adds nothing, and then
    // black makes it 3 and the fill again 4.
    for (int paint = 0; paint < 4; ++paint) {
        repaint();
    }
    EXPECT_EQ(count.paints, 4) << "a flashing bar's pictures were not all shown";
}

TEST_F(QtMiniMonitorTest, TooltipIsBuiltWhenItShowsAndReadableByScreenReaders) {
    PopupWindow* mini = open({battery(500), battery(750)});
    ASSERT_NE(mini, nullptr);
    powerStatus.ACLineStatus = AC_LINE_OFFLINE;
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(mini);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "Quenvor");

    driver.interfaces[1].status->Voltage = 12346;  // read by the next paint's query
    paintOnce(mini);
    const QPoint inSecondBar(60, 28);
    QHelpEvent tipEvent(QEvent::ToolTip, inSecondBar, mini->mapToGlobal(inSecondBar));
    QApplication::sendEvent(mini, &tipEvent);
    QWidget* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Qt's tooltip window is of a private class, so it can only be found among the top-level
        // widgets by its class name.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible()) {
                tip = widget;
            }
        }
        return tip != nullptr;
    }));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(tip);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::ToolTip);
    const QString text = read->text(QAccessible::Name);
    QString unbroken = text;
    // The breaks are taken out so that this check holds wherever the lines were wrapped; the
    // widths are checked on their own below.
    unbroken.replace('\n', ' ');
    EXPECT_EQ(unbroken.simplified(),
              "%75 - 01:02:05 remaining 12.35 Volts - 15453 mW discharge rate Double click to "
              "return to main window")
        << "the second bar's slot, as queried at the last paint";
    EXPECT_TRUE(text.startsWith("%75 - 01:02:05 remaining \n"));
    // At most 200 pixels a line in the dialogs' font, for which the width was chosen.
    const QFontMetrics metrics(QFont("MS Sans Serif", 8));
    for (const QString& line : text.split('\n')) {
        // The space left at the end of a wrapped line cannot be seen, so it does not count towards
        // the width.
        EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), 200) << line.toStdString();
    }

    // The first bar's frame begins at row 4, so a request at row 0 must also take down the tooltip
    // that is showing.
    QHelpEvent outside(QEvent::ToolTip, QPoint(60, 0), mini->mapToGlobal(QPoint(60, 0)));
    QApplication::sendEvent(mini, &outside);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        << "row 0 belongs to no tool";
}

// The shown tooltip's text for the second bar, after one paint.
QString tipOfSecondBar(PopupWindow* mini) {
    const QPoint inSecondBar(60, 28);
    QHelpEvent help(QEvent::ToolTip, inSecondBar, mini->mapToGlobal(inSecondBar));
    QApplication::sendEvent(mini, &help);
    QString text;
    const bool shown = QTest::qWaitFor([&] {
        // The tooltip may not be up when the event returns, so the text is polled for. If none
        // shows in time, the failure is reported and the text stays empty.
        text = QToolTip::isVisible() ? QToolTip::text() : QString();
        return !text.isEmpty();
    });
    EXPECT_TRUE(shown) << "no tooltip";
    return text;
}

// Whatever the desktop's tooltip font, the lines the text does not break stay whole; a
// line wider than the width asked for, in the dialogs' font, is still broken.
TEST_F(QtMiniMonitorTest, TooltipKeepsItsLinesWholeAtTheDesktopsTooltipFont) {
    Interface fast = battery(750);
    // A longer number than the usual 15453, which makes the middle line wider.
    fast.status->Rate = -216000;
    PopupWindow* mini = open({battery(500), fast});
    ASSERT_NE(mini, nullptr);
    powerStatus.ACLineStatus = AC_LINE_OFFLINE;
    paintOnce(mini);
    const QFont before = QToolTip::font();
    const std::pair<const char*, int> fonts[] = {
        {"Liberation Sans", 8}, {"Liberation Sans", 10}, {"DejaVu Sans", 9}, {"DejaVu Sans", 11}};
    for (const auto& [face, points] : fonts) {
        SCOPED_TRACE(std::string(face) + " " + std::to_string(points));
        // This font is shared by the whole application, which is why it is saved above and put
        // back after the loop.
        QToolTip::setFont(QFont(face, points));
        QToolTip::hideText();
        EXPECT_EQ(tipOfSecondBar(mini).toStdString(),
                  "%75 - 01:02:05 remaining \n11.56 Volts - 216000 mW discharge rate \n"
                  "Double click to return to main window");
    }
    QToolTip::setFont(before);

    // One long line, at a tooltip font a quarter wider than the dialogs' font.
    const QFontMetrics dialogs(QFont("MS Sans Serif", 8));
    const QFontMetrics wide(QFont("MS Sans Serif", 10));
    const QString line = "Double click to return to main window, or drag it where you like it";
    // If the line fitted into 200 pixels in the dialogs' font, it would need no break and the
    // checks below would prove nothing.
    ASSERT_GT(dialogs.horizontalAdvance(line), 200);
    const QStringList pieces =
        wrapLines(line, wide, wrapWidthFor(line, wide, dialogs, 200)).split('\n');
    EXPECT_GE(pieces.size(), 2) << "still broken";
    for (const QString& piece : pieces) {
        // The 200 pixels are scaled by the fonts' average character widths: averages of 6 and 5,
        // for example, would allow 240.
        EXPECT_LE(wide.horizontalAdvance(piece.trimmed()),
                  200 * wide.averageCharWidth() / dialogs.averageCharWidth())
            << piece.toStdString();
    }
}

// In a dark palette too the picture's background is white, the see-through colour: it is
// no part of the window's shape.
TEST_F(QtMiniMonitorTest, BackgroundIsWhiteAndSeeThroughInADarkPalette) {
    const QPalette before = QApplication::palette();
    QPalette dark = before;
    dark.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
    // Set before the window is opened and painted, as the picture must be drawn under the dark
    // colours. It applies to the whole application and is put back right after the paint.
    QApplication::setPalette(dark);
    PopupWindow* mini = open({battery(500), battery(750)});
    ASSERT_NE(mini, nullptr);
    const QImage picture = paintOnce(mini);
    QApplication::setPalette(before);
    // The first bar's frame ends at row 15 and the second's begins at row 22, so row 17 is bare
    // background.
    const QPoint betweenTheBars(60, 17);
    EXPECT_EQ(mini->image().pixelColor(betweenTheBars), white);
    EXPECT_FALSE(mini->mask().contains(betweenTheBars)) << "see-through";
    EXPECT_TRUE(mini->mask().contains(QPoint(20, 9))) << "a bar belongs to the shape";
    EXPECT_EQ(picture.pixelColor(20, 9), red);
}

TEST_F(QtMiniMonitorTest, DragWithTheMouseThenDoubleClickBack) {
    settings.record.miniX = 300;
    settings.record.miniY = 200;
    PopupWindow* mini = open({battery(500)});
    ASSERT_NE(mini, nullptr);
    EXPECT_EQ(mini->pos(), QPoint(300, 200));
    QTest::mousePress(mini, Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
    // The pointer has gone 20 right and 10 down from where it was pressed, and the window moves by
    // the same amount.
    QTest::mouseMove(mini, QPoint(60, 18));
    EXPECT_EQ(mini->pos(), QPoint(320, 210));
    // The point counts from the window's new place. From the grabbed point (40, 8) to (-60, -100)
    // is 100 left and 108 up, which takes (320, 210) to (220, 102). The release below must not
    // move it any further.
    QTest::mouseMove(mini, QPoint(-60, -100));  // left of and above the window: it follows
    QTest::mouseRelease(mini, Qt::LeftButton, Qt::NoModifier, QPoint(-60, -100));
    EXPECT_EQ(mini->pos(), QPoint(220, 102));
    EXPECT_EQ(dragActive, 0);
    EXPECT_EQ(settings.record.miniX, 300) << "dragging stores nothing";

    QTest::mouseDClick(mini, Qt::LeftButton, Qt::NoModifier, QPoint(40, 8));
    QApplication::processEvents();
    EXPECT_EQ(miniWindow, noWindow);
    // The place is stored when the mini window closes, and it is the dragged one, not the 300 and
    // 200 it started with.
    EXPECT_EQ(settings.record.miniX, 220);
    EXPECT_EQ(settings.record.miniY, 102);
    EXPECT_TRUE(qtWindows.widget(mainWindow)->isVisible()) << "the main window is back";
    EXPECT_EQ(dragActive, 0) << "the double click started no drag";
}

TEST_F(QtMiniMonitorTest, ClosingTheMainWindowTakesTheMiniWindowFirstWithoutShowingIt) {
    PopupWindow* mini = open({battery(500)});
    ASSERT_NE(mini, nullptr);
    QWidget* main = qtWindows.widget(mainWindow);
    int shows = 0;
    // Closing the mini window normally brings the main window back, as the test above checks. This
    // filter catches that happening while the main window is itself being destroyed.
    struct ShowCounter : QObject {
        int* shows;
        explicit ShowCounter(int* counter) : shows(counter) {}
        bool eventFilter(QObject*, QEvent* event) override {
            *shows += event->type() == QEvent::Show ? 1 : 0;
            return false;
        }
    } counter(&shows);
    main->installEventFilter(&counter);
    qtWindows.destroyWindow(mainWindow);
    // Keeps TearDown from destroying the same window a second time.
    mainWindow = noWindow;
    EXPECT_EQ(miniWindow, noWindow) << "the mini window's own end ran";
    EXPECT_EQ(monitorState.runSlotSet, nullptr);
    EXPECT_EQ(shows, 0) << "the main window is not shown again on its way out";
    main->removeEventFilter(&counter);
}

TEST_F(QtMiniMonitorTest, AnHourOfPaintsLeavesNothingBehind) {
    PopupWindow* mini = open({battery(500), battery(400), battery(300), battery(200)});
    ASSERT_NE(mini, nullptr);
    const auto step = [&](int i) {
        // A bar that changes length every paint, so the shape is set again each time.
        driver.interfaces[0].status->Capacity = 100 + i % 900;
        repaintMiniMonitor(miniWindow);
        // The list grows with each request and would look like a leak in the heap count below.
        driver.calls.clear();  // the fake's own record of requests
        // Events are processed on each 50th step only, so repaints also pile up between two rounds
        // of the event loop. The calls after both loops clear what is left before anything is
        // counted.
        if (i % 50 == 0) {
            QApplication::processEvents();
        }
    };
    // A warm-up, so that what is allocated once and then kept is already there when the counts are
    // taken.
    for (int i = 0; i < 200; ++i) {
        step(i);
    }
    QApplication::processEvents();
    const int children = static_cast<int>(mini->findChildren<QObject*>().size());
    const int topLevelCount = static_cast<int>(QApplication::topLevelWidgets().size());
    // The bytes malloc has handed out and not got back. The allowance further down is 65536 bytes,
    // so a leak of even 10 bytes a paint, 72000 over the 7200 paints, would show.
    const std::size_t heap = mallinfo2().uordblks;
    for (int i = 0; i < 7200; ++i) {  // 500 ms each
        step(i);
    }
    QApplication::processEvents();
    EXPECT_EQ(mini->findChildren<QObject*>().size(), children);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), topLevelCount);
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator keeps its own books; a leak shows in its run at exit.
    EXPECT_LT(mallinfo2().uordblks, heap + 64 * 1024) << "bytes in use grew";
#else
    (void)heap;
#endif
}

}  // namespace
