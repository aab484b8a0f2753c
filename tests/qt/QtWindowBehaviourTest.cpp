// How the Qt window port behaves as a desktop window: its keys, its repaints
// and its frame.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QExposeEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "app/MainWindow.h"
#include "dialogs/AboutBox.h"
#include "dialogs/DialogPlacement.h"
#include "monitor/RunControl.h"
#include "platform/qt/ChartHost.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/AboutBoxTemplate.h"
#include "resources/MainWindowIds.h"
#include "resources/MainWindowTemplate.h"
#include "support/EngineTest.h"
#include "support/ReportingBattery.h"

namespace {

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
    // The chart's pixels as the window shows them (its backing store, on the offscreen
    // platform).
    QImage shownChart() const {
        const QWidget* chart = control(ID_CHART);
        const QPoint at = chart->mapTo(window(), QPoint());
        return window()
            ->screen()
            ->grabWindow(window()->winId(), at.x(), at.y(), chart->width(), chart->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    QtWindowSystem qtWindows;
};

// The main window is no dialog: no key moves the focus between its controls or presses
// its default button. The focus starts on the window itself and moves only by clicks.
TEST_F(QtShownMainWindow, KeysNeitherMoveTheFocusNorPressTheDefaultButton) {
    EXPECT_EQ(nameOf(QApplication::focusWidget()), nameOf(window()))
        << "no control has the focus at first";
    const Qt::Key keys[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,
                            Qt::Key_Down, Qt::Key_Right,   Qt::Key_Up,     Qt::Key_Left};
    for (const int focusedId : std::initializer_list<int>{0, ID_START, ID_CLEAR, ID_EXIT}) {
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
    const QImage duringRun = shownChart();
    QTest::mouseClick(control(ID_STOP), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(shownChart() == duringRun) << "Stop itself paints nothing";

    // The window system tells that the chart's top right corner was uncovered.
    const QRect corner(chart->geometry().right() - 200, chart->y(), 200, 100);
    QExposeEvent uncovered{QRegion(corner)};
    QCoreApplication::sendEvent(window()->windowHandle(), &uncovered);
    QApplication::processEvents();
    const QImage afterUncover = shownChart();

    qtWindows.invalidate(mainWindow, true);
    QApplication::processEvents();
    EXPECT_TRUE(shownChart() != duringRun) << "a full paint after Stop drops the summary";
    EXPECT_TRUE(afterUncover == shownChart()) << "the uncovered part kept an old picture";
}

// The chart as the window shows it is the chart's picture, sample after sample, across an
// uncovered corner and a resize: each sample asks to be painted only where its picture
// differs from the last one.
TEST_F(QtShownMainWindow, ShownChartIsItsPictureSampleAfterSample) {
    auto* chart = dynamic_cast<ChartHost*>(control(ID_CHART));
    ASSERT_NE(chart, nullptr);
    driver.interfaces = {reportingBattery()};  // 40000 mWh when full
    QTest::mouseClick(control(ID_START), Qt::LeftButton);
    QApplication::processEvents();
    for (int sample = 1; sample <= 24; ++sample) {
        SCOPED_TRACE("sample " + std::to_string(sample));
        // A falling charge with a jump now and then: the curve, the lines and the summary
        // move each time.
        driver.interfaces[0].status->Capacity =
            static_cast<std::uint32_t>(40000 - sample * 1200 + (sample % 5 == 0 ? 7000 : 0));
        if (sample == 8) {
            const QRect corner(chart->geometry().right() - 150, chart->y() + 40, 150, 120);
            QExposeEvent uncovered{QRegion(corner)};
            QCoreApplication::sendEvent(window()->windowHandle(), &uncovered);
        }
        if (sample == 16) {
            window()->resize(window()->width() + 37, window()->height() + 23);
        }
        dispatchTimer(mainWindow, TIMER_SAMPLE);
        QApplication::processEvents();
        const QImage picture = chart->picture();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(shownChart() == picture);
    }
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

// A group box's frame runs through the middle of its title, above the first row of the
// controls it frames, and never through them.
TEST_F(QtShownMainWindow, GroupFrameRunsAboveItsFirstRow) {
    QWidget* group = control(ID_DETAILS_GROUP);
    ASSERT_NE(group, nullptr);
    int firstRowTop = window()->height();
    int rightOfControls = group->x();
    for (QWidget* child : window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != group && group->geometry().contains(child->geometry())) {
            firstRowTop = std::min(firstRowTop, child->y());
            rightOfControls = std::max(rightOfControls, child->geometry().right());
        }
    }
    ASSERT_LT(firstRowTop, group->geometry().bottom()) << "no control inside the group";
    // The frame's top line, in a column between the controls and the frame's right side.
    const QImage picture = window()->grab().toImage();
    const QColor background = window()->palette().color(QPalette::Window);
    const int x = (rightOfControls + group->geometry().right()) / 2;
    int line = -1;
    for (int y = group->y(); y < firstRowTop + 10 && line < 0; ++y) {
        if (picture.pixelColor(x, y) != background) {
            line = y;
        }
    }
    ASSERT_GE(line, 0) << "no frame line found";
    const int titleHeight = QFontMetrics(group->font()).height();
    EXPECT_LT(line, firstRowTop) << "the frame cuts through the first row";
    EXPECT_LE(line, group->y() + titleHeight / 2) << "the frame runs below its title";
}

// The comparison selector drops a list under its field, as many rows high as the template's
// height for field and list allows, with a scroll bar for the other rows.
TEST_F(QtShownMainWindow, DropDownListShowsTheRowsItsTemplateAllows) {
    auto* combo = qobject_cast<QComboBox*>(control(ID_COMPARISON));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 19);
    int templateHeight = 0;
    for (const ControlTemplate& c : mainWindowTemplate.controls) {
        templateHeight = c.id == ID_COMPARISON ? window()->unitsToY(c.height) : templateHeight;
    }
    combo->showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    const int rowHeight = list->sizeHintForRow(0);
    const int rows = list->viewport()->height() / rowHeight;
    EXPECT_EQ(rows, (templateHeight - combo->height()) / rowHeight);
    EXPECT_GE(rows, 1);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible()) << rows << " rows of 19, no scroll bar";
    EXPECT_GE(list->window()->y(), combo->mapToGlobal(QPoint(0, combo->height())).y() - 1)
        << "the list covers its field";
    EXPECT_LE(list->window()->height(), templateHeight - combo->height() + 4);
    combo->hidePopup();
}

// The group frame and the drop-down list read as a group box and a combo box do.
TEST_F(QtShownMainWindow, GroupFrameAndDropDownListAreReadable) {
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(control(ID_DETAILS_GROUP));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Battery details");
    QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(control(ID_COMPARISON));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->role(), QAccessible::ComboBox);
    EXPECT_EQ(combo->text(QAccessible::Value), "None");
}

}  // namespace
