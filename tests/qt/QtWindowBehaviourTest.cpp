// How the Qt window port behaves as a desktop window: its timers, its keys, its repaints
// and its frame.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QExposeEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/MainWindow.h"
#include "app/MainWindowIds.h"
#include "dialogs/AboutBox.h"
#include "dialogs/DialogPlacement.h"
#include "platform/qt/ChartHost.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/AboutBoxTemplate.h"
#include "resources/MainWindowTemplate.h"
#include "support/EngineTest.h"

namespace {

bool ignoreAll(WindowHandle, const WindowMessage&) {
    return false;
}

// A widget as a failure message names it: its class and its text, if any.
std::string nameOf(const QWidget* widget) {
    if (widget == nullptr) {
        return "nothing";
    }
    std::string name = widget->metaObject()->className();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        name += " \"" + button->text().toStdString() + "\"";
    }
    return name;
}

// Coarse timers may fire up to 5 % early, which makes a clock of whole seconds read one
// second short now and then; every timer of the port is precise.
TEST(QtWindowTimers, EveryTimerIsPrecise) {
    QtWindowSystem windows;
    const WindowHandle main = windows.createWindow(mainWindowTemplate, ignoreAll, noWindow);
    const WindowHandle other = windows.createWindow(mainWindowTemplate, ignoreAll, main);
    windows.setTimer(main, 1, 10000);
    windows.setTimer(main, 2, 1000);
    windows.setTimer(other, 3, 500);
    windows.setTimer(main, 2, 1000);  // restarted
    const auto timersOf = [&](WindowHandle handle) {
        return QAbstractEventDispatcher::instance()->registeredTimers(windows.widget(handle));
    };
    ASSERT_EQ(timersOf(main).size(), 2);
    ASSERT_EQ(timersOf(other).size(), 1);
    for (const WindowHandle handle : {main, other}) {
        for (const QAbstractEventDispatcher::TimerInfo& timer : timersOf(handle)) {
            EXPECT_EQ(timer.timerType, Qt::PreciseTimer) << "timer of " << timer.interval << " ms";
        }
    }
    windows.destroyWindow(other);
    windows.destroyWindow(main);
    QApplication::processEvents();
}

// The main window as the program opens it, shown and active, on fakes of the other ports.
class QtShownMainWindow : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
        mainWindow = qtWindows.createWindow(mainWindowTemplate, mainWindowProc, noWindow);
        initMainWindow(mainWindow);
        qtWindows.showWindow(mainWindow, true);
        window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    }
    void TearDown() override {
        qtWindows.destroyWindow(mainWindow);
        mainWindow = noWindow;
        QApplication::processEvents();
        EngineTest::TearDown();
    }

    TemplateWindow* window() const { return qtWindows.window(mainWindow); }
    QWidget* control(int id) const { return qtWindows.control(mainWindow, id); }

    QtWindowSystem qtWindows;
};

// The main window is no dialog: no key moves the focus between its controls or presses
// its default button. The focus starts on the window itself and moves only by clicks.
TEST_F(QtShownMainWindow, KeysNeitherMoveTheFocusNorPressTheDefaultButton) {
    EXPECT_EQ(nameOf(QApplication::focusWidget()), nameOf(window()))
        << "no control has the focus at first";
    const Qt::Key keys[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,
                            Qt::Key_Down, Qt::Key_Right,   Qt::Key_Up,     Qt::Key_Left};
    for (const int focusedId : {0, ID_START, ID_CLEAR, ID_EXIT}) {
        QWidget* focused = focusedId == 0 ? static_cast<QWidget*>(window()) : control(focusedId);
        if (focusedId == ID_CLEAR) {
            QTest::mouseClick(control(ID_CLEAR), Qt::LeftButton);  // a click moves the focus
        } else {
            focused->setFocus();
        }
        ASSERT_EQ(nameOf(QApplication::focusWidget()), nameOf(focused));
        for (const Qt::Key key : keys) {
            QTest::keyClick(QApplication::focusWidget(), key);
            EXPECT_EQ(nameOf(QApplication::focusWidget()), nameOf(focused)) << "after key " << key;
        }
        EXPECT_EQ(monitorState.runState, Stopped) << "Enter pressed a button on " << focusedId;
        EXPECT_NE(qtWindows.window(mainWindow), nullptr) << "Enter pressed Exit";
    }
}

// Dialogs keep their keys: Escape cancels, Enter presses the default button.
TEST_F(QtShownMainWindow, DialogsKeepEscapeAndEnter) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        bool pressed = false;
        QTimer::singleShot(100, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                QTest::keyClick(box, key);
                pressed = true;
            }
        });
        EXPECT_EQ(qtWindows.runDialog(aboutBoxTemplate, aboutDialogProc, mainWindow), 0);
        EXPECT_TRUE(pressed) << "key " << key;
    }
}

// Uncovering a part of the window paints it from the state a full paint would show: after
// Stop the run's summary is gone from the chart, not kept from the last sample.
TEST_F(QtShownMainWindow, UncoveringPaintsWhatAFullPaintWould) {
    auto* chart = dynamic_cast<ChartHost*>(control(ID_CHART));
    ASSERT_NE(chart, nullptr);
    QTest::mouseClick(control(ID_START), Qt::LeftButton);  // the first sample draws a summary
    QApplication::processEvents();
    const QImage duringRun = chart->image();
    QTest::mouseClick(control(ID_STOP), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(chart->image() == duringRun) << "Stop itself paints nothing";

    // The window system tells that the chart's top right corner was uncovered.
    const QRect corner(chart->geometry().right() - 200, chart->y(), 200, 100);
    QExposeEvent uncovered{QRegion(corner)};
    QCoreApplication::sendEvent(window()->windowHandle(), &uncovered);
    QApplication::processEvents();
    const QImage afterUncover = chart->image();

    qtWindows.invalidate(mainWindow, true);
    QApplication::processEvents();
    EXPECT_TRUE(chart->image() != duringRun) << "a full paint after Stop drops the summary";
    EXPECT_TRUE(afterUncover == chart->image()) << "the uncovered part kept an old picture";
}

// The about box is centred on the main window frame to frame, also when its frame comes
// only once it is shown.
TEST_F(QtShownMainWindow, AboutBoxIsCentredWholeOnTheWholeMainWindow) {
    Rect box{0, 0, 0, 0};
    QMargins boxFrame;
    int clientWidth = 0;
    QTimer::singleShot(200, [&] {
        auto* dialog = dynamic_cast<TemplateWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        box = qtWindows.windowRect(dialog->handle());
        boxFrame = dialog->windowHandle()->frameMargins();
        clientWidth = dialog->unitsToX(aboutBoxTemplate.width);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    qtWindows.runDialog(aboutBoxTemplate, aboutDialogProc, mainWindow);
    const Rect main = qtWindows.windowRect(mainWindow);
    const Rect screen = qtWindows.screenRect();
    ASSERT_FALSE(boxFrame.isNull()) << "this platform gives no frame to check with";
    EXPECT_EQ(box.right - box.left, clientWidth + boxFrame.left() + boxFrame.right());
    const Position centred = centredPosition(box, main, screen.right, screen.bottom);
    EXPECT_EQ(box.left, centred.x);
    EXPECT_EQ(box.top, centred.y);
}

}  // namespace
