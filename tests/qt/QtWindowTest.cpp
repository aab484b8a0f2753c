/*
 * Runs the program's main window template and procedure on real Qt widgets, and checks layout,
 * clicks, timers, message boxes, saving and chart drawing. The fixture puts its own window system
 * and a recording message box port into the shared ports. A test then opens a window, drives it
 * with mouse events or direct widget calls, and reads the result from the widgets or from the
 * global monitor state. Layout and message tests use a small procedure of their own, so no program
 * logic interferes. Window handles gathered in the fixture are destroyed at teardown, so a test
 * whose window closes itself has to empty that list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/ChargeChart.h"
#include "app/DrawingObjects.h"
#include "app/MainWindow.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/qt/ChartHost.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/MainWindowIds.h"
#include "resources/MainWindowTemplate.h"
#include "support/EngineTest.h"
#include "support/FixtureTree.h"
#include "support/ScopedEnvironment.h"

namespace {

// The real window port on the offscreen platform, the rest of the system on fakes.
class QtMainWindowTest : public EngineTest {
  protected:
    // The two ports are set after the base class's set-up, so that these choices are the ones in
    // force when a test starts.
    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
        ports.messageBoxes = &boxes;
    }
    // Windows go first and the event queue is run next, while the window system and the ports they
    // use still exist; the base class takes down the rest last.
    void TearDown() override {
        for (WindowHandle handle : created) {
            qtWindows.destroyWindow(handle);
        }
        QApplication::processEvents();
        EngineTest::TearDown();
    }

    // The window is initialised before it is shown, so its first paint already finds the program's
    // state. The handle also goes into the shared mainWindow, which the tests can use in place of
    // the returned one.
    WindowHandle openMainWindow() {
        mainWindow = qtWindows.createWindow(mainWindowTemplate, mainWindowProc, noWindow);
        initMainWindow(mainWindow);
        qtWindows.showWindow(mainWindow, true);
        created.push_back(mainWindow);
        return mainWindow;
    }

    // Gives null for a control that is no push button. Callers use the result unchecked, so pass
    // only ids of push buttons.
    QPushButton* button(WindowHandle owner, int id) {
        return qobject_cast<QPushButton*>(qtWindows.control(owner, id));
    }

    QtWindowSystem qtWindows;
    // Handles that TearDown still has to destroy. Clear it once a window has ended by itself.
    std::vector<WindowHandle> created;
};

// Handles no message, so the controls keep the texts and places that the template gave them.
bool ignoreAll(WindowHandle, const WindowMessage&) {
    return false;
}

TEST_F(QtMainWindowTest, ControlsStandAtTheirConvertedPositions) {
    const WindowHandle handle = qtWindows.createWindow(mainWindowTemplate, ignoreAll, noWindow);
    created.push_back(handle);
    TemplateWindow* templateWindow = qtWindows.window(handle);
    ASSERT_NE(templateWindow, nullptr);
    // Four horizontal dialog units are one average character width, so a font measured wrongly as
    // almost nothing shows up here first.
    EXPECT_GE(templateWindow->unitsToX(4), 5) << "a plausible average character width";
    // Qt's width() and height() leave out the window frame, so the template's 406 by 273 units are
    // compared with the client area.
    EXPECT_EQ(templateWindow->width(), templateWindow->unitsToX(406));
    EXPECT_EQ(templateWindow->height(), templateWindow->unitsToY(273));
    for (const ControlTemplate& c : mainWindowTemplate.controls) {
        // By Windows custom, -1 is the id of static controls that no code looks up. Several rows
        // may share it, so it cannot name one control.
        if (c.id == -1) {
            continue;
        }
        const QWidget* control = qtWindows.control(handle, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->x(), templateWindow->unitsToX(c.x)) << c.id;
        EXPECT_EQ(control->y(), templateWindow->unitsToY(c.y)) << c.id;
        EXPECT_EQ(control->width(), templateWindow->unitsToX(c.width)) << c.id;
        if (c.kind != ControlKind::DropDownList) {  // a drop-down shows only its field
            EXPECT_EQ(control->height(), templateWindow->unitsToY(c.height)) << c.id;
        }
    }
    EXPECT_EQ(qtWindows.controlText(handle, ID_START), "Start");
    EXPECT_EQ(qtWindows.controlText(handle, ID_RUN_STATE), "Stopped");
}

TEST_F(QtMainWindowTest, ChartFollowsTheWindowSize) {
    const WindowHandle shownWindow = openMainWindow();
    qtWindows.widget(shownWindow)->resize(900, 640);
    QApplication::processEvents();
    const Rect group = qtWindows.controlRect(shownWindow, ID_DETAILS_GROUP);
    const Rect chart = qtWindows.controlRect(shownWindow, ID_CHART);
    // The chart takes the room right of the group with a margin of 10 pixels: 900 - 10 = 890 on
    // the right and 640 - 10 = 630 at the bottom.
    EXPECT_EQ(chart.left, group.right + 10);
    EXPECT_EQ(chart.top, 10);
    EXPECT_EQ(chart.right, 890);
    EXPECT_EQ(chart.bottom, 630);
    // chartRect is in the chart's own coordinates, starting at 0, so its right edge equals the
    // width of the control.
    EXPECT_EQ(chartRect.right, chart.right - chart.left);
    // One sample is a hundredth of the width less two pixels: a chart 502 pixels wide gives 5
    // pixels a sample.
    EXPECT_FLOAT_EQ(pixelsPerSample, (chartRect.right - 2) * 0.01f);
}

TEST_F(QtMainWindowTest, ButtonStatesThroughRealClicks) {
    const WindowHandle shownWindow = openMainWindow();
    QPushButton* start = button(shownWindow, ID_START);
    QPushButton* stop = button(shownWindow, ID_STOP);
    QPushButton* clear = button(shownWindow, ID_CLEAR);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(clear->isEnabled());

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(monitorState.runState, Running);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(clear->isEnabled());
    // Start takes the first sample at once instead of waiting for the timer.
    EXPECT_EQ(qtWindows.controlText(shownWindow, ID_SAMPLE_COUNT), "1");
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(monitorState.sampleCount, 1) << "a disabled button does nothing";

    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(monitorState.runState, Stopped);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(clear->isEnabled());
    // The same click that did nothing during the run now empties the count, since Stop has enabled
    // the button again.
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(qtWindows.controlText(shownWindow, ID_SAMPLE_COUNT), "0");
}

TEST_F(QtMainWindowTest, ComparisonChoiceReachesTheProcedure) {
    const WindowHandle shownWindow = openMainWindow();
    auto* combo = qobject_cast<QComboBox*>(qtWindows.control(shownWindow, ID_COMPARISON));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 19);
    EXPECT_EQ(combo->currentText(), "None");
    combo->setCurrentIndex(4);
    EXPECT_EQ(monitorState.comparisonIndex, 0) << "a change by the program notifies nothing";
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so the test emits
    // it by hand to stand for that choice.
    emit combo->activated(4);
    EXPECT_EQ(monitorState.comparisonIndex, 4);
}

TEST_F(QtMainWindowTest, DoubleClicksPassThroughStaticControlsButNotButtons) {
    // Static, so that the procedure below can count without capturing anything. It is reset on the
    // next line because a static keeps its value when the test is repeated in one process.
    static int doubleClicks = 0;
    doubleClicks = 0;
    const WindowHandle handle = qtWindows.createWindow(
        mainWindowTemplate,
        [](WindowHandle, const WindowMessage& message) {
            doubleClicks += message.kind == MessageKind::DoubleClick ? 1 : 0;
            return false;
        },
        noWindow);
    created.push_back(handle);
    qtWindows.showWindow(handle, true);
    const std::pair<int, int> cases[] = {
        {ID_LIFE_PERCENT, 1},  {ID_DISCHARGE_RATE, 1}, {ID_CHART, 1},
        {ID_DETAILS_GROUP, 1}, {ID_START, 0},          {ID_EXIT, 0},
    };
    for (const auto& [id, expected] : cases) {
        doubleClicks = 0;
        QWidget* control = qtWindows.control(handle, id);
        ASSERT_NE(control, nullptr) << id;
        QTest::mouseDClick(control, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        // The count is exact: a double click that reached the window twice, through the control
        // and again through a parent, would fail too.
        EXPECT_EQ(doubleClicks, expected) << id;
    }
}

TEST_F(QtMainWindowTest, TimersTickWhileAMessageBoxIsOpen) {
    static int ticks = 0;
    ticks = 0;
    const WindowHandle handle = qtWindows.createWindow(
        mainWindowTemplate,
        [](WindowHandle, const WindowMessage& message) {
            ticks += message.kind == MessageKind::Timer ? 1 : 0;
            return false;
        },
        noWindow);
    created.push_back(handle);
    qtWindows.setTimer(handle, 1, 10);
    // Has to be set before the box is shown, because show blocks until the box closes. The call
    // then runs in the box's own event loop and finds the box among the top-level widgets.
    QTimer::singleShot(300, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget);
                box != nullptr && box->isVisible()) {
                box->accept();
            }
        }
    });
    QtMessageBoxes realBoxes(qtWindows);
    realBoxes.show(handle, "Error getting battery status.\n", "Error", MessageButtons::Ok,
                   MessageIcon::None);
    // No event loop runs between setTimer and the box, so these ticks came from inside it. About
    // 30 fit into 300 ms; asking for 5 leaves room for a slow machine.
    EXPECT_GE(ticks, 5) << "the sample timer kept firing inside the box";
    qtWindows.killTimer(handle, 1);
}

TEST_F(QtMainWindowTest, ExitWritesTheSettingsFile) {
    ScratchTree tree;
    // Settings and state both go to the scratch tree, so the user's own files stay untouched.
    const ScopedEnvironment environment{{"XDG_CONFIG_HOME", tree.path() + "/config"},
                                        {"XDG_STATE_HOME", tree.path() + "/state"}};
    LinuxFileSystem realFiles;
    ports.fileSystem = &realFiles;
    const std::string file = tree.path() + "/config/quenvor/qvconfig.dat";

    const WindowHandle first = openMainWindow();
    QTest::mouseClick(button(first, ID_EXIT), Qt::LeftButton);
    // The Exit click has already ended the window, so TearDown must not destroy it again.
    created.clear();
    // file_size throws when the file is missing, so this also fails if nothing was written.
    EXPECT_EQ(std::filesystem::file_size(file), 286u);
    EXPECT_TRUE(boxes.shown.empty());

    // Without write permission, opening the file to save gives EACCES. This holds for an ordinary
    // user; root passes such permission checks.
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    openMainWindow();
    qtWindows.widget(mainWindow)->close();  // the system menu's close: the same end
    created.clear();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Unable to save configuration file because: " + std::string(std::strerror(EACCES)));
    EXPECT_EQ(boxes.shown[0].caption, "Unable to save config");
}

TEST_F(QtMainWindowTest, ChartIsDrawnIntoTheHostsImage) {
    const WindowHandle shownWindow = openMainWindow();
    QApplication::processEvents();
    auto* host = dynamic_cast<ChartHost*>(qtWindows.control(shownWindow, ID_CHART));
    ASSERT_NE(host, nullptr);
    // Draws into the picture directly, so the check does not depend on when Qt repaints.
    paintChart(shownWindow);
    const QImage& image = host->picture();
    ASSERT_EQ(image.size(), host->size());
    EXPECT_EQ(image.pixelColor(image.width() / 2, 3), QColor(255, 255, 150));
}

// A window resized far beyond the screen (a resize to the X server's limit, or a huge
// -qwindowgeometry) keeps within X11's sizes, and its chart's picture within the desktop:
// no gigabytes of image, no paint that outlives a signal.
TEST_F(QtMainWindowTest, HugeWindowKeepsItsChartPictureWithinTheDesktop) {
    const WindowHandle shownWindow = openMainWindow();
    QWidget* widget = qtWindows.widget(shownWindow);
    widget->resize(99999999, 99999999);
    QApplication::processEvents();
    // X11 carries window sizes and positions in 16 bits; 32767 is the largest signed value.
    EXPECT_LE(widget->width(), 32767);
    EXPECT_LE(widget->height(), 32767);
    auto* host = dynamic_cast<ChartHost*>(qtWindows.control(shownWindow, ID_CHART));
    ASSERT_NE(host, nullptr);
    paintChart(shownWindow);
    const QSize desktop = host->screen()->virtualSize();
    // Shows that the limit is really at work: the control is wider than the desktop, so a picture
    // within the desktop cannot simply have the control's size.
    EXPECT_GT(host->width(), desktop.width());
    EXPECT_LE(host->picture().width(), desktop.width());
    EXPECT_LE(host->picture().height(), desktop.height());
    EXPECT_EQ(host->picture().pixelColor(host->picture().width() / 2, 3), QColor(255, 255, 150))
        << "the visible part is drawn";
}

}  // namespace
