/*
 * Opens the battery and system information dialogs by clicking the main window's buttons, with
 * real Qt widgets over a fake battery driver and fake power data. withDialog arms a timer, clicks,
 * and runs the test's checks inside the dialog's modal loop before closing it with Escape. Most
 * values are read back through Qt's accessibility layer: readWindow takes a snapshot of the
 * controls, then valueBeside and named search it by position or by role and name. Colours, default
 * buttons and sampling are checked on the widgets and on the monitor's state directly.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <functional>

#include "app/MainWindow.h"
#include "dialogs/BatteryInfoDialog.h"
#include "dialogs/SystemInfoDialog.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/SegmentedProgressBar.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/BatteryInfoTemplate.h"
#include "resources/MainWindowIds.h"
#include "resources/MainWindowTemplate.h"
#include "resources/SystemInfoTemplate.h"
#include "support/EngineTest.h"
#include "support/ReportingBattery.h"

namespace {

using Level = BatteryInformationLevel;

// What a screen reader finds in a window: each accessible child's role, name, value and
// place on the screen.
struct Readable {
    QAccessible::Role role;
    QString name;
    QString value;
    QRect rect;
    bool enabled;
};

// Reads the direct children only and does not descend further. The result is a copy of that
// moment, so a test must call this again after anything in the dialog has changed. A window
// without an accessible interface gives an empty list.
std::vector<Readable> readWindow(QWidget* window) {
    std::vector<Readable> result;
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        // Hidden controls are left out, as a user would not meet them and their places could
        // mislead valueBeside.
        if (child == nullptr || child->state().invisible) {
            continue;
        }
        result.push_back(Readable{child->role(), child->text(QAccessible::Name),
                                  child->text(QAccessible::Value), child->rect(),
                                  !child->state().disabled});
    }
    return result;
}

// The text that stands right of the label named label, on its row: the nearest static
// text whose vertical middle lies within the label's height. Fails when there is none.
QString valueBeside(const std::vector<Readable>& controls, const QString& label) {
    // Points into controls, which is not changed here. The loop does not stop at a match, so of
    // two labels with the same text the later one counts.
    const Readable* found = nullptr;
    for (const Readable& c : controls) {
        if (c.role == QAccessible::StaticText && c.name == label) {
            found = &c;
        }
    }
    if (found == nullptr) {
        ADD_FAILURE() << "no label " << label.toStdString();
        // The text in brackets is no value that a test expects, so the caller's comparison fails
        // too, and it differs from a field that is really empty.
        return "(no label)";
    }
    const Readable* beside = nullptr;
    for (const Readable& c : controls) {
        // Comparing the middle with the label's top and bottom allows for fields that are a little
        // taller or shorter than their label. Among the texts that start at or past the label's
        // right edge, the one with the smallest left wins, so a second column on the same row is
        // not taken by mistake.
        const int middle = c.rect.center().y();
        if (&c != found && c.role == QAccessible::StaticText &&
            c.rect.left() >= found->rect.right() && middle >= found->rect.top() &&
            middle <= found->rect.bottom() &&
            (beside == nullptr || c.rect.left() < beside->rect.left())) {
            beside = &c;
        }
    }
    if (beside == nullptr) {
        ADD_FAILURE() << "nothing right of " << label.toStdString();
        return "(nothing)";
    }
    return beside->name;
}

// Finds the first control with exactly this role and name, or nullptr. The pointer leads into the
// caller's list and must not be used after that list is read anew.
const Readable* named(const std::vector<Readable>& controls, QAccessible::Role role,
                      const QString& name) {
    for (const Readable& c : controls) {
        if (c.role == role && c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

// Batteries made here differ in the manufacturer alone, which is how a test tells which slot the
// dialog shows.
FakeBatteryDriver::Interface laptopBattery(const char16_t* manufacturer) {
    return reportingBattery(manufacturer, 0);
}

class QtInfoDialogsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
        power.status.ACLineStatus = AC_LINE_OFFLINE;
    }
    void TearDown() override {
        if (mainWindow != noWindow) {
            // The window goes while the fakes are still set up, and the events it leaves behind
            // are processed before the base takes them down.
            qtWindows.destroyWindow(mainWindow);
            mainWindow = noWindow;
        }
        QApplication::processEvents();
        EngineTest::TearDown();
    }

    void openMainWindow() {
        mainWindow = qtWindows.createWindow(mainWindowTemplate, mainWindowProc, noWindow);
        // The window is filled in before it is shown, and the events are processed so that it
        // stands ready on screen for the first click.
        initMainWindow(mainWindow);
        qtWindows.showWindow(mainWindow, true);
        QApplication::processEvents();
    }

    // Clicks a main window button, then runs inspect on the dialog it opens; the dialog
    // is then closed with Escape.
    void withDialog(int button, const std::function<void(QWidget*)>& inspect) {
        // The click below returns only when the dialog has closed, so the timer must be armed
        // before it and fires in the dialog's own loop. If no dialog opens, inspected stays false
        // and the last check reports it.
        bool inspected = false;
        QTimer::singleShot(150, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (dialog != nullptr) {
                inspect(dialog);
                inspected = true;
                // An ASSERT that fails in inspect leaves only inspect, so this key is still sent
                // and the click can return.
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
        });
        auto* start = qobject_cast<QPushButton*>(qtWindows.control(mainWindow, button));
        ASSERT_NE(start, nullptr);
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_TRUE(inspected) << "no modal dialog opened";
    }

    QtWindowSystem qtWindows;
};

// The tests get the dialog as a plain widget, but control() looks controls up by window handle. A
// widget that is no TemplateWindow gives noWindow.
WindowHandle handleOf(QWidget* dialog) {
    auto* window = dynamic_cast<TemplateWindow*>(dialog);
    return window == nullptr ? noWindow : window->handle();
}

// Every value field reads as its text, right of its label, as a screen reader finds it.
TEST_F(QtInfoDialogsTest, BatteryValuesAreReadableBesideTheirLabels) {
    driver.interfaces = {laptopBattery(u"SMP"), laptopBattery(u"LGC")};
    openMainWindow();
    withDialog(ID_BATTERY_INFO, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Quenvor Battery Information");
        std::vector<Readable> controls = readWindow(dialog);
        // The values hang together: the unique ID reads as SMP, 5B10W13930 and 1234 in a row, and
        // 25000 mWh at a rate of 12500 mW lasts two hours, the 7200 shown as remaining.
        const std::pair<const char*, const char*> rows[] = {
            {"Status", "Discharging"},
            {"Manufacturer", "SMP"},
            {"Device name", "5B10W13930"},
            {"Serial Number", "1234"},
            {"Unique ID", "SMP5B10W139301234"},
            {"Time remaining", "7200"},
            {"Battery Temperature", "2981"},
            {"Date of Manufacture", "2003-3-7"},
            {"Type of use", "Normal operation"},
            {"Rechargeable", "Yes"},
            {"Chemistry", "Lithium Ion"},
            {"Design capacity", "57000 mWh"},
            {"Full charge capacity", "40000 mWh"},
            {"Current capacity", "25000 mWh"},
            {"Alert levels", "W: 2500 / L: 400"},
            {"Critical Bias", "None"},
            {"Charge cycles", "120"},
            {"Voltage", "11.10 Volts"},
            {"Charge rate", "-12500 mW"},
        };
        for (const auto& [label, value] : rows) {
            EXPECT_EQ(valueBeside(controls, label).toStdString(), value) << label;
        }
        // 25000 of 40000 mWh is 62.5 %. The text keeps the decimal, while the bar further down
        // holds the whole number 62.
        EXPECT_NE(named(controls, QAccessible::StaticText, "62.5%"), nullptr);
        EXPECT_NE(named(controls, QAccessible::Grouping, "Battery Information (Slot 1)"), nullptr);
        EXPECT_NE(named(controls, QAccessible::Grouping,
                        "Select a battery slot (2 Slots and 2 Batteries available)"),
                  nullptr);
        // The template has four slot buttons whatever is fitted; with two batteries only the first
        // two can be pressed.
        for (int slot = 1; slot <= 4; ++slot) {
            const Readable* button =
                named(controls, QAccessible::Button, QString("Slot %1").arg(slot));
            ASSERT_NE(button, nullptr) << slot;
            EXPECT_EQ(button->enabled, slot <= 2) << slot;
        }
        for (const char* button : {"Close", "Refresh", "Help"}) {
            EXPECT_NE(named(controls, QAccessible::Button, button), nullptr) << button;
        }
        const Readable* bar = named(controls, QAccessible::ProgressBar, "Charge");
        ASSERT_NE(bar, nullptr);
        QAccessibleInterface* barInterface =
            QAccessible::queryAccessibleInterface(qtWindows.control(handleOf(dialog), 1031));
        ASSERT_NE(barInterface->valueInterface(), nullptr);
        EXPECT_EQ(barInterface->valueInterface()->currentValue().toInt(), 62);

        // The second slot, chosen by a real click.
        QTest::mouseClick(qtWindows.control(handleOf(dialog), 1026), Qt::LeftButton);
        // The old list still holds the first slot's texts, so the window is read again after the
        // click.
        controls = readWindow(dialog);
        EXPECT_EQ(valueBeside(controls, "Manufacturer").toStdString(), "LGC");
        EXPECT_NE(named(controls, QAccessible::Grouping, "Battery Information (Slot 2)"), nullptr);
    });
}

// An empty value (a chemistry without a name) reads as empty, not as its label's text.
TEST_F(QtInfoDialogsTest, EmptyValueFieldReadsEmpty) {
    driver.interfaces = {laptopBattery(u"SMP")};
    // Takes the fake's own answer out of its raw bytes, changes the chemistry alone and puts it
    // back, so every other field stays as in the other tests. The four letters fill the field
    // without a closing zero.
    BatteryInformation info{};
    std::memcpy(&info, driver.interfaces[0].answers.at(Level::BatteryInformation).data(),
                sizeof info);
    std::memcpy(info.Chemistry, "LiPo", 4);
    driver.interfaces[0].setInformation(info);
    openMainWindow();
    withDialog(ID_BATTERY_INFO, [&](QWidget* dialog) {
        EXPECT_EQ(valueBeside(readWindow(dialog), "Chemistry").toStdString(), "");
        // The row next to it still reads normally, so the empty text above comes from the
        // chemistry and not from a dialog that failed to fill.
        EXPECT_EQ(valueBeside(readWindow(dialog), "Type of use").toStdString(), "Normal operation");
    });
}

TEST_F(QtInfoDialogsTest, ChargeBarFillsRedBlocksFromTheBottomOnBlack) {
    driver.interfaces = {laptopBattery(u"SMP")};
    openMainWindow();
    withDialog(ID_BATTERY_INFO, [&](QWidget* dialog) {
        auto* bar = dynamic_cast<SegmentedProgressBar*>(qtWindows.control(handleOf(dialog), 1031));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->orientation(), Qt::Vertical);
        EXPECT_EQ(bar->value(), 62);
        EXPECT_EQ(bar->step(), 1);
        const QList<QRect> blocks = bar->blocks();
        // The checks below index the first two blocks, so they must exist.
        ASSERT_GE(blocks.size(), 2);
        EXPECT_GT(blocks[0].bottom(), blocks[1].bottom()) << "filled from the bottom";
        // The bottoms lie one block height and a gap of 2 pixels apart.
        EXPECT_EQ(blocks[0].bottom() - blocks[1].bottom(), blocks[0].height() + 2)
            << "separate blocks";
        const QImage image = bar->grab().toImage();
        EXPECT_EQ(image.pixelColor(blocks[0].center()), QColor(230, 0, 0));
        // A QRect's bottom row belongs to it, so a block covers the rows from bottom - height + 1
        // to bottom. The row sampled here, bottom - height - 1, is the upper of the two gap rows.
        EXPECT_EQ(
            image.pixelColor(QPoint(bar->width() / 2, blocks[0].bottom() - blocks[0].height() - 1)),
            QColor(0, 0, 0))
            << "the gap between two blocks";
        EXPECT_EQ(image.pixelColor(QPoint(bar->width() / 2, 4)), QColor(0, 0, 0)) << "empty top";
        const int filledHeight = blocks[0].bottom() - blocks.back().top() + 1;
        // The level is measured against the bar's height less 4 pixels.
        const int inside = bar->height() - 4;
        // Only whole blocks are drawn, and the last one may pass the exact level, by less than a
        // block and its gap. With blocks of 8 pixels in an inside of 100, six end at 58, short of
        // 62, so seven are drawn and reach 68, which is below the limit of 72.
        EXPECT_GE(filledHeight, inside * 62 / 100);
        EXPECT_LT(filledHeight, inside * 62 / 100 + blocks[0].height() + 2);

        auto* slot = qobject_cast<QPushButton*>(qtWindows.control(handleOf(dialog), 1024));
        ASSERT_NE(slot, nullptr);
        EXPECT_FALSE(slot->icon().isNull());
        EXPECT_EQ(slot->icon().pixmap(32, 32).size(), QSize(32, 32));
    });
}

TEST_F(QtInfoDialogsTest, SystemValuesAreReadableAndTheDialogOpensAtItsOwnersClientOrigin) {
    powerInformation.processor = {4700, 1234};
    powerInformation.capabilities = {0, 1, 1, 9, 75, 1, 0, 1};
    openMainWindow();
    QWidget* owner = qtWindows.widget(mainWindow);
    // Moved away from its first place before the dialog opens, so that a dialog put at a fixed
    // spot would not pass by chance.
    owner->move(40, 30);
    QApplication::processEvents();
    withDialog(ID_SYSTEM_INFO, [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "System Power Information");
        // The point (0, 0) of the owner's inside, in screen coordinates, which leaves out any
        // title bar and frame around it.
        EXPECT_EQ(dialog->pos(), owner->mapToGlobal(QPoint(0, 0)));
        const std::vector<Readable> controls = readWindow(dialog);
        const std::pair<const char*, const char*> rows[] = {
            {"Processor Max Mhz", "4700"},
            {"Processor Current Mhz", "1234"},
            {"UPS present", "No"},
            {"Processor throttling", "Yes"},
            {"Processor min throttle", "9"},
            {"Processor max throttle", "75"},
            {"Thermal zones", "Yes"},
            {"Video display dimming", "Yes"},
            {"APM BIOS power management", "No"},
            {"Removal of power to fixed disk devices", "Yes"},
            {"Fan throttle tolerance %", "0"},
        };
        for (const auto& [label, value] : rows) {
            EXPECT_EQ(valueBeside(controls, label).toStdString(), value) << label;
        }
        EXPECT_NE(named(controls, QAccessible::Button, "OK"), nullptr);
        EXPECT_NE(named(controls, QAccessible::Button, "Help"), nullptr);
    });
}

// Both dialogs run their own loops; a run's timers keep sampling inside them, with the
// run's own set.
TEST_F(QtInfoDialogsTest, RunKeepsSamplingWhileEitherDialogIsOpen) {
    driver.interfaces = {laptopBattery(u"SMP")};
    // A sample every 20 ms makes about 15 in the 300 ms waited below. Asking for 5 leaves room for
    // a slow machine.
    settings.record.sampleTimeSec = 0.02f;
    openMainWindow();
    QTest::mouseClick(qobject_cast<QPushButton*>(qtWindows.control(mainWindow, ID_START)),
                      Qt::LeftButton);
    ASSERT_EQ(monitorState.runState, Running);
    // Kept only to compare addresses at the end: a dialog that put its own set in place of the
    // run's would show as a different pointer.
    const BatterySlotSet* runSet = monitorState.runSlotSet.get();
    for (const int button : {ID_BATTERY_INFO, ID_SYSTEM_INFO}) {
        withDialog(button, [&](QWidget*) {
            const int before = monitorState.sampleCount;
            // qWait keeps processing events while the dialog is open, so the run's timers can
            // fire.
            QTest::qWait(300);
            EXPECT_GE(monitorState.sampleCount, before + 5) << button;
        });
    }
    EXPECT_EQ(monitorState.runSlotSet.get(), runSet);
    // Ends the run before the fixture takes the window and the fakes away.
    QTest::mouseClick(qobject_cast<QPushButton*>(qtWindows.control(mainWindow, ID_STOP)),
                      Qt::LeftButton);
}

// Of two default buttons the later one is the default: Enter refreshes.
TEST_F(QtInfoDialogsTest, EnterRefreshesTheBatteryDialog) {
    driver.interfaces = {laptopBattery(u"SMP")};
    openMainWindow();
    withDialog(ID_BATTERY_INFO, [&](QWidget* dialog) {
        auto* close = qobject_cast<QPushButton*>(qtWindows.control(handleOf(dialog), 8));
        auto* refresh = qobject_cast<QPushButton*>(qtWindows.control(handleOf(dialog), 10));
        ASSERT_NE(close, nullptr);
        ASSERT_NE(refresh, nullptr);
        EXPECT_FALSE(close->isDefault());
        EXPECT_TRUE(refresh->isDefault());
        // Counts how often the fake driver was asked to open a battery. With one battery fitted,
        // one refresh adds exactly one.
        const auto queries = [&] {
            return std::count(driver.calls.begin(), driver.calls.end(), "create");
        };
        // Taken with the dialog already open, so that the queries made on opening do not count as
        // a refresh.
        const auto before = queries();
        QTest::keyClick(dialog, Qt::Key_Return);
        EXPECT_EQ(queries(), before + 1);
        EXPECT_EQ(QApplication::activeModalWidget(), dialog) << "still open";
    });
}

// The point of a link of a help topic, in the help window's coordinates.
QPoint linkPoint(QTextBrowser* browser, const QString& href) {
    // Walks the document piece by piece, since the link's address is stored in the format of its
    // text. The first piece with this address is used.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (fragment.fragment().charFormat().anchorHref() == href) {
                QTextCursor cursor(browser->document());
                // One character past the start is inside the link and not on its edge, where a
                // click could miss it.
                cursor.setPosition(fragment.fragment().position() + 1);
                browser->setTextCursor(cursor);
                // Scrolling comes before cursorRect, because that answers in the coordinates of
                // the visible part and would be out of date after a scroll.
                browser->ensureCursorVisible();
                return browser->viewport()->mapTo(browser->window(),
                                                  browser->cursorRect(cursor).center());
            }
        }
    }
    ADD_FAILURE() << "no link " << href.toStdString();
    return QPoint();
}

// A dialog blocks its owner, as a modal dialog does, but not the help window it opens.
TEST_F(QtInfoDialogsTest, HelpWindowStaysUsableOverAnOpenDialog) {
    QtHelpViewer viewer(qtWindows);
    openMainWindow();
    withDialog(ID_BATTERY_INFO, [&](QWidget* dialog) {
        ASSERT_TRUE(viewer.showTopic(handleOf(dialog), QUENVOR_HELP_FILE, 2002));
        auto* browser = viewer.window()->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer.window()));
        // The click goes to the native window and not to the widget, so that it passes through
        // Qt's check for modal blocking as a user's click does.
        QTest::mouseClick(viewer.window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          linkPoint(browser, "#topic-2000"));
        EXPECT_TRUE(browser->toPlainText().startsWith("The Quenvor main window"))
            << "the click on the link reached the help window";

        QWidget* owner = qtWindows.widget(mainWindow);
        QWidget* start = qtWindows.control(mainWindow, ID_START);
        // Aimed at the Start button in the same way. Were the owner not blocked, this would begin
        // a run and the state would no longer be Stopped.
        QTest::mouseClick(owner->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          start->mapTo(owner, start->rect().center()));
        EXPECT_EQ(monitorState.runState, Stopped) << "the owner is blocked";
    });
    // The dialog has closed by now, but the viewer's window must still exist and is put away here.
    viewer.window()->hide();
}

}  // namespace
