// How the Qt window port behaves as a desktop window: its timers, its keys, its repaints
// and its frame.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWidget>

#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/MainWindowTemplate.h"

namespace {

bool ignoreAll(WindowHandle, const WindowMessage&) {
    return false;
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

}  // namespace
