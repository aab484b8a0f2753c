// What a screen reader finds in the real Qt windows: each window's role, the main window's
// values in visual order right after their captions, the named selector, the chart's name
// and description, and the transparency as the percent the dialog shows.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "app/MainWindow.h"
#include "dialogs/ConfigurationDialog.h"
#include "platform/qt/PopupWindow.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/BatteryInfoTemplate.h"
#include "resources/ConfigurationTemplate.h"
#include "resources/MainWindowIds.h"
#include "resources/MainWindowTemplate.h"
#include "resources/SystemInfoTemplate.h"
#include "support/EngineTest.h"
#include "support/ReportingBattery.h"

namespace {

bool quiet(WindowHandle, const WindowMessage&) {
    return false;
}

QAccessibleInterface* readingOf(QWidget* widget) {
    QAccessibleInterface* reading = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(reading, nullptr);
    return reading;
}

// The main window as the program opens it, on fakes of the other ports, with one battery.
class QtScreenReaderTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
        driver.interfaces = {reportingBattery(u"SMP", 0)};
        power.status.ACLineStatus = AC_LINE_OFFLINE;
        power.status.BatteryLifePercent = 62;
        mainWindow = qtWindows.createWindow(mainWindowTemplate, mainWindowProc, noWindow);
        initMainWindow(mainWindow);
        qtWindows.showWindow(mainWindow, true);
        QApplication::processEvents();
    }
    void TearDown() override {
        qtWindows.destroyWindow(mainWindow);
        mainWindow = noWindow;
        QApplication::processEvents();
        EngineTest::TearDown();
    }

    QtWindowSystem qtWindows;
};

// Windows read as frames and dialogs as dialogs, never as fillers.
TEST_F(QtScreenReaderTest, WindowsAreFramesAndDialogsAreDialogs) {
    EXPECT_EQ(readingOf(qtWindows.widget(mainWindow))->role(), QAccessible::Window);
    for (const WindowTemplate* tpl :
         {&configurationTemplate, &batteryInfoTemplate, &systemInfoTemplate}) {
        QAccessible::Role role = QAccessible::NoRole;
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TemplateWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            role = readingOf(dialog)->role();
            qtWindows.endDialog(dialog->handle(), 0);
        });
        qtWindows.runDialog(*tpl, quiet, mainWindow);
        EXPECT_EQ(role, QAccessible::Dialog) << tpl->name;
    }
    const WindowHandle mini = qtWindows.createPopupWindow(
        PopupStyle{"Quenvor", 0, 0, 119, 18, true, true}, quiet, mainWindow);
    EXPECT_EQ(readingOf(qtWindows.widget(mini))->role(), QAccessible::Window);
    qtWindows.destroyWindow(mini);
}

// Read in the order of the window's children, every value comes right after the caption
// that stands left of it, and the selector is labelled by its caption.
TEST_F(QtScreenReaderTest, MainWindowReadsEachValueRightAfterItsCaption) {
    QTest::mouseClick(qtWindows.control(mainWindow, ID_START), Qt::LeftButton);
    QApplication::processEvents();
    QAccessibleInterface* accessible = readingOf(qtWindows.widget(mainWindow));
    const std::pair<const char*, int> captions[] = {
        {"Status", ID_RUN_STATE},
        {"Power source", ID_POWER_SOURCE},
        {"Battery Status", ID_BATTERY_STATUS},
        {"% Life left", ID_LIFE_PERCENT},
        {"Time Remaining", ID_TIME_REMAINING},
        {"Total Time", ID_TOTAL_TIME},
        {"Num samples", ID_SAMPLE_COUNT},
        {"Run time (H:M:S)", ID_RUN_TIME},
        {"Discharge Rate", ID_DISCHARGE_RATE},
        {"Comparison Rate", ID_COMPARISON},
    };
    int previousRow = -1;
    for (const auto& [caption, id] : captions) {
        SCOPED_TRACE(caption);
        QAccessibleInterface* value = readingOf(qtWindows.control(mainWindow, id));
        const int at = accessible->indexOfChild(value);
        ASSERT_GT(at, 0);
        EXPECT_EQ(accessible->child(at), value);
        QAccessibleInterface* before = accessible->child(at - 1);
        EXPECT_EQ(before->role(), QAccessible::StaticText);
        EXPECT_EQ(before->text(QAccessible::Name).toStdString(), caption);
        EXPECT_GT(at, previousRow) << "the rows read from the top";
        previousRow = at;
    }
    // A combo box is named by the label it is labelled by, as Qt names one on Linux; its
    // own name is its value.
    QAccessibleInterface* selector = readingOf(qtWindows.control(mainWindow, ID_COMPARISON));
    const auto labels = selector->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name).toStdString(), "Comparison Rate");
    EXPECT_EQ(selector->text(QAccessible::Value).toStdString(), "None");
    QTest::mouseClick(qtWindows.control(mainWindow, ID_STOP), Qt::LeftButton);
}

// The chart reads as a chart with a name; during a run its description is the summary it
// draws and the last sample's charge.
TEST_F(QtScreenReaderTest, ChartReadsItsSummaryAndTheLastCharge) {
    QAccessibleInterface* chart = readingOf(qtWindows.control(mainWindow, ID_CHART));
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), "Charge chart");
    EXPECT_EQ(chart->text(QAccessible::Description), "") << "no run, no samples";

    QTest::mouseClick(qtWindows.control(mainWindow, ID_START), Qt::LeftButton);
    qtWindows.invalidate(mainWindow, true);
    QApplication::processEvents();
    EXPECT_EQ(chart->text(QAccessible::Description).toStdString(),
              "Capacity 25000 / 40000 mWh\nCapacity drop 0 mWh\nDischarge rate 12500 mW\n"
              "Last charge 62%");

    QTest::mouseClick(qtWindows.control(mainWindow, ID_STOP), Qt::LeftButton);
    qtWindows.invalidate(mainWindow, true);
    QApplication::processEvents();
    EXPECT_EQ(chart->text(QAccessible::Description).toStdString(), "Last charge 62%")
        << "after the run the summary is gone from the chart";
}

// The trackbar reports the percent that its ends, 0% and 100%, show; a screen reader that
// sets a percent moves it there.
TEST(QtTrackbarReading, ReportsThePercentOfItsRange) {
    QtWindowSystem windows;
    const WindowHandle dialog = windows.createWindow(configurationTemplate, quiet, noWindow);
    windows.setTrackbarRange(dialog, ID_TRANSPARENCY, 0, 255);
    QAccessibleInterface* trackbar = readingOf(windows.control(dialog, ID_TRANSPARENCY));
    ASSERT_NE(trackbar->valueInterface(), nullptr);
    const std::pair<int, const char*> positions[] = {
        {0, "0%"}, {65, "25%"}, {128, "50%"}, {254, "100%"}, {255, "100%"}};
    for (const auto& [position, shown] : positions) {
        windows.setTrackbarPosition(dialog, ID_TRANSPARENCY, position);
        EXPECT_EQ(trackbar->text(QAccessible::Value).toStdString(), shown) << position;
        EXPECT_EQ(trackbar->valueInterface()->currentValue().toString().toStdString() + "%", shown);
    }
    EXPECT_EQ(trackbar->valueInterface()->maximumValue().toInt(), 100);
    trackbar->valueInterface()->setCurrentValue(40);
    EXPECT_EQ(windows.trackbarPosition(dialog, ID_TRANSPARENCY), 102);
    windows.destroyWindow(dialog);
}

}  // namespace
