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

QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

TEST(QtCanvas, DrawsAliasedPatternedLinesAndOpaqueText) {
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::green);
    {
        QtCanvas canvas(image, nullptr);
        canvas.selectBrush(Brush{{255, 255, 150}});
        canvas.rectangle(0, 0, 60, 40);
        canvas.selectPen(Pen{PenStyle::Dash, 1, {0, 0, 255}});
        canvas.moveTo(1, 20);
        canvas.lineTo(59, 20);
        canvas.selectPen(Pen{PenStyle::Solid, 1, {0, 0, 0}});
        canvas.moveTo(1, 30);
        canvas.lineTo(10, 30);
    }
    EXPECT_EQ(pixel(image, 10, 10), QColor(255, 255, 150)) << "the field";
    EXPECT_EQ(pixel(image, 0, 0), QColor(0, 0, 0)) << "a one-pixel outline";
    EXPECT_EQ(pixel(image, 0, 10), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 10, 0), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 1, 10), QColor(255, 255, 150));
    EXPECT_EQ(pixel(image, 59, 39), QColor(0, 0, 0));
    for (int x = 1; x < 19; ++x) {
        EXPECT_EQ(pixel(image, x, 20), QColor(0, 0, 255)) << "dash at " << x;
    }
    for (int x = 19; x < 25; ++x) {
        EXPECT_EQ(pixel(image, x, 20), QColor(255, 255, 255)) << "white gap at " << x;
    }
    EXPECT_EQ(pixel(image, 25, 20), QColor(0, 0, 255)) << "the next dash";
    EXPECT_EQ(pixel(image, 9, 30), QColor(0, 0, 0));
    EXPECT_EQ(pixel(image, 10, 30), QColor(255, 255, 150)) << "the end point is left out";
}

TEST(QtCanvas, FontsHaveTheCellHeightAskedFor) {
    for (const int height : {11, 14, 20}) {
        const QFont font = QtCanvas::qtFont(Font{"Arial", height, 0, 0});
        EXPECT_LE(QFontMetrics(font).height(), height);
        EXPECT_GE(QFontMetrics(font).height(), height - 2);
    }
}

// The real window port on the offscreen platform, the rest of the system on fakes.
class QtMainWindowTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
        ports.messageBoxes = &boxes;
    }
    void TearDown() override {
        for (WindowHandle handle : created) {
            qtWindows.destroyWindow(handle);
        }
        QApplication::processEvents();
        EngineTest::TearDown();
    }

    WindowHandle openMainWindow() {
        mainWindow = qtWindows.createWindow(mainWindowTemplate, mainWindowProc, noWindow);
        initMainWindow(mainWindow);
        qtWindows.showWindow(mainWindow, true);
        created.push_back(mainWindow);
        return mainWindow;
    }

    QPushButton* button(WindowHandle window, int id) {
        return qobject_cast<QPushButton*>(qtWindows.control(window, id));
    }

    QtWindowSystem qtWindows;
    std::vector<WindowHandle> created;
};

bool ignoreAll(WindowHandle, const WindowMessage&) {
    return false;
}

TEST_F(QtMainWindowTest, ControlsStandAtTheirConvertedPositions) {
    const WindowHandle handle = qtWindows.createWindow(mainWindowTemplate, ignoreAll, noWindow);
    created.push_back(handle);
    TemplateWindow* window = qtWindows.window(handle);
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->unitsToX(4), 5) << "a plausible average character width";
    EXPECT_EQ(window->width(), window->unitsToX(406));
    EXPECT_EQ(window->height(), window->unitsToY(273));
    for (const ControlTemplate& c : mainWindowTemplate.controls) {
        if (c.id == -1) {
            continue;
        }
        const QWidget* control = qtWindows.control(handle, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_EQ(control->x(), window->unitsToX(c.x)) << c.id;
        EXPECT_EQ(control->y(), window->unitsToY(c.y)) << c.id;
        EXPECT_EQ(control->width(), window->unitsToX(c.width)) << c.id;
        if (c.kind != ControlKind::DropDownList) {  // a drop-down shows only its field
            EXPECT_EQ(control->height(), window->unitsToY(c.height)) << c.id;
        }
    }
    EXPECT_EQ(qtWindows.controlText(handle, ID_START), "Start");
    EXPECT_EQ(qtWindows.controlText(handle, ID_RUN_STATE), "Stopped");
}

TEST_F(QtMainWindowTest, ChartFollowsTheWindowSize) {
    const WindowHandle window = openMainWindow();
    qtWindows.widget(window)->resize(900, 640);
    QApplication::processEvents();
    const Rect group = qtWindows.controlRect(window, ID_DETAILS_GROUP);
    const Rect chart = qtWindows.controlRect(window, ID_CHART);
    EXPECT_EQ(chart.left, group.right + 10);
    EXPECT_EQ(chart.top, 10);
    EXPECT_EQ(chart.right, 890);
    EXPECT_EQ(chart.bottom, 630);
    EXPECT_EQ(chartRect.right, chart.right - chart.left);
    EXPECT_FLOAT_EQ(pixelsPerSample, (chartRect.right - 2) * 0.01f);
}

TEST_F(QtMainWindowTest, ButtonStatesThroughRealClicks) {
    const WindowHandle window = openMainWindow();
    QPushButton* start = button(window, ID_START);
    QPushButton* stop = button(window, ID_STOP);
    QPushButton* clear = button(window, ID_CLEAR);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(clear->isEnabled());

    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(monitorState.runState, Running);
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_EQ(qtWindows.controlText(window, ID_SAMPLE_COUNT), "1");
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(monitorState.sampleCount, 1) << "a disabled button does nothing";

    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_EQ(monitorState.runState, Stopped);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(clear->isEnabled());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_EQ(qtWindows.controlText(window, ID_SAMPLE_COUNT), "0");
}

TEST_F(QtMainWindowTest, ComparisonChoiceReachesTheProcedure) {
    const WindowHandle window = openMainWindow();
    auto* combo = qobject_cast<QComboBox*>(qtWindows.control(window, ID_COMPARISON));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 19);
    EXPECT_EQ(combo->currentText(), "None");
    combo->setCurrentIndex(4);
    EXPECT_EQ(monitorState.comparisonIndex, 0) << "a change by the program notifies nothing";
    emit combo->activated(4);
    EXPECT_EQ(monitorState.comparisonIndex, 4);
}

TEST_F(QtMainWindowTest, DoubleClicksPassThroughStaticControlsButNotButtons) {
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
    EXPECT_GE(ticks, 5) << "the sample timer kept firing inside the box";
    qtWindows.killTimer(handle, 1);
}

TEST_F(QtMainWindowTest, ExitWritesTheSettingsFile) {
    ScratchTree tree;
    const ScopedEnvironment environment{{"XDG_CONFIG_HOME", tree.path() + "/config"},
                                        {"XDG_STATE_HOME", tree.path() + "/state"}};
    LinuxFileSystem realFiles;
    ports.fileSystem = &realFiles;
    const std::string file = tree.path() + "/config/quenvor/qvconfig.dat";

    const WindowHandle first = openMainWindow();
    QTest::mouseClick(button(first, ID_EXIT), Qt::LeftButton);
    created.clear();
    EXPECT_EQ(std::filesystem::file_size(file), 286u);
    EXPECT_TRUE(boxes.shown.empty());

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
    const WindowHandle window = openMainWindow();
    QApplication::processEvents();
    auto* host = dynamic_cast<ChartHost*>(qtWindows.control(window, ID_CHART));
    ASSERT_NE(host, nullptr);
    paintChart(window);
    const QImage& image = host->image();
    ASSERT_EQ(image.size(), host->size());
    EXPECT_EQ(image.pixelColor(image.width() / 2, 3), QColor(255, 255, 150));
}

// A window resized far beyond the screen (a resize to the X server's limit, or a huge
// -qwindowgeometry) keeps within X11's sizes, and its chart's picture within the desktop:
// no gigabytes of image, no paint that outlives a signal.
TEST_F(QtMainWindowTest, HugeWindowKeepsItsChartPictureWithinTheDesktop) {
    const WindowHandle window = openMainWindow();
    QWidget* widget = qtWindows.widget(window);
    widget->resize(99999999, 99999999);
    QApplication::processEvents();
    EXPECT_LE(widget->width(), 32767);
    EXPECT_LE(widget->height(), 32767);
    auto* host = dynamic_cast<ChartHost*>(qtWindows.control(window, ID_CHART));
    ASSERT_NE(host, nullptr);
    paintChart(window);
    const QSize desktop = host->screen()->virtualSize();
    EXPECT_GT(host->width(), desktop.width());
    EXPECT_LE(host->image().width(), desktop.width());
    EXPECT_LE(host->image().height(), desktop.height());
    EXPECT_EQ(host->image().pixelColor(host->image().width() / 2, 3), QColor(255, 255, 150))
        << "the visible part is drawn";
}

}  // namespace
