// Which commands the controls of the real Qt windows send to the window's procedure: by
// Enter in a dialog, by every way a check box changes, and none from a hidden window.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "dialogs/ConfigurationDialog.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/BatteryInfoTemplate.h"
#include "resources/ConfigurationTemplate.h"
#include "resources/MainWindowIds.h"
#include "resources/MainWindowTemplate.h"
#include "resources/SystemInfoTemplate.h"

namespace {

std::vector<int> commands;  // the ids of the commands the procedure received, in order

bool recordCommands(WindowHandle, const WindowMessage& message) {
    if (message.kind == MessageKind::Command) {
        commands.push_back(message.id);
    }
    return false;
}

// Runs a dialog of the template with the recording procedure; act runs inside its modal
// loop on the shown, active dialog. The dialog is then ended.
void withDialog(QtWindowSystem& windows, const WindowTemplate& tpl,
                const std::function<void(TemplateWindow&)>& act) {
    bool acted = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TemplateWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        acted = true;
        act(*dialog);
        windows.endDialog(dialog->handle(), 0);
    });
    windows.runDialog(tpl, recordCommands, noWindow);
    EXPECT_TRUE(acted);
}

// Enter presses the push button that has the focus, as dialogs on every desktop do; with
// the focus elsewhere it presses the dialog's default button.
TEST(QtDialogEnter, PressesTheFocusedButtonElseTheDefault) {
    struct Case {
        const char* situation;
        const WindowTemplate* tpl;
        int focused;
        int pressed;
    };
    const Case cases[] = {
        {"configuration_cancel", &configurationTemplate, ID_CANCEL, ID_CANCEL},
        {"configuration_help", &configurationTemplate, ID_HELP, ID_HELP},
        {"configuration_ok", &configurationTemplate, ID_OK, ID_OK},
        {"configuration_sample_time_edit", &configurationTemplate, ID_SAMPLE_TIME, ID_OK},
        {"configuration_threshold_edit", &configurationTemplate, ID_FLASH_THRESHOLD, ID_OK},
        {"configuration_check_box", &configurationTemplate, ID_AUTO_LOG, ID_OK},
        {"battery_close", &batteryInfoTemplate, 8, 8},
        {"battery_help", &batteryInfoTemplate, 9, 9},
        {"battery_slot_button", &batteryInfoTemplate, 1024, 1024},
        {"battery_refresh", &batteryInfoTemplate, 10, 10},
        {"system_help", &systemInfoTemplate, 9, 9},
        {"system_ok", &systemInfoTemplate, ID_OK, ID_OK},
    };
    QtWindowSystem windows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            commands.clear();
            withDialog(windows, *c.tpl, [&](TemplateWindow& dialog) {
                QWidget* focused = dialog.control(c.focused);
                ASSERT_NE(focused, nullptr);
                focused->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), focused);
                QTest::keyClick(focused, key);
            });
            EXPECT_EQ(commands, std::vector<int>{c.pressed}) << "key " << key;
        }
    }
}

// However a check box's mark changes by the user's hand (a click, Space, a screen reader's
// toggle action), the procedure gets the same one command; the program's own change of
// the mark sends none.
TEST(QtCheckBoxCommands, EveryChangeByTheUserSendsOneCommand) {
    struct Case {
        const char* situation;
        std::function<void(QtWindowSystem&, TemplateWindow&, QCheckBox*)> change;
        std::vector<int> sent;
    };
    const Case cases[] = {
        {"mouse_click",
         [](QtWindowSystem&, TemplateWindow&, QCheckBox* box) {
             QTest::mouseClick(box, Qt::LeftButton);
         },
         {ID_PLAY_SOUND}},
        {"space_key",
         [](QtWindowSystem&, TemplateWindow&, QCheckBox* box) {
             box->setFocus(Qt::TabFocusReason);
             QTest::keyClick(box, Qt::Key_Space);
         },
         {ID_PLAY_SOUND}},
        {"accessibility_toggle",
         [](QtWindowSystem&, TemplateWindow&, QCheckBox* box) {
             QAccessibleInterface* readable = QAccessible::queryAccessibleInterface(box);
             ASSERT_NE(readable, nullptr);
             ASSERT_NE(readable->actionInterface(), nullptr);
             readable->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
         },
         {ID_PLAY_SOUND}},
        {"program_sets_the_mark",
         [](QtWindowSystem& windows, TemplateWindow& dialog, QCheckBox*) {
             windows.setCheck(dialog.handle(), ID_PLAY_SOUND, true);
         },
         {}},
    };
    QtWindowSystem windows;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        commands.clear();
        bool checked = false;
        withDialog(windows, configurationTemplate, [&](TemplateWindow& dialog) {
            auto* box = qobject_cast<QCheckBox*>(dialog.control(ID_PLAY_SOUND));
            ASSERT_NE(box, nullptr);
            c.change(windows, dialog, box);
            checked = box->isChecked();
        });
        EXPECT_TRUE(checked) << "the mark changed";
        EXPECT_EQ(commands, c.sent);
    }
}

// A hidden window is not worked: neither a screen reader's press of one of its buttons
// nor any other way sends its procedure a command, and it offers no controls.
TEST(QtHiddenWindow, TakesNoCommandsAndOffersNoControls) {
    QtWindowSystem windows;
    const WindowHandle main = windows.createWindow(mainWindowTemplate, recordCommands, noWindow);
    windows.showWindow(main, true);
    QApplication::processEvents();
    auto* stop = qobject_cast<QPushButton*>(windows.control(main, ID_STOP));
    ASSERT_NE(stop, nullptr);
    QAccessibleInterface* readableStop = QAccessible::queryAccessibleInterface(stop);
    QAccessibleInterface* readableWindow =
        QAccessible::queryAccessibleInterface(windows.widget(main));
    ASSERT_NE(readableStop, nullptr);
    ASSERT_NE(readableWindow, nullptr);
    const int shownChildren = readableWindow->childCount();
    EXPECT_GT(shownChildren, 0);

    const auto pressAll = [&] {
        commands.clear();
        readableStop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(300);  // a screen reader's press is an animated click
        stop->click();
        return commands;
    };
    EXPECT_EQ(pressAll(), (std::vector<int>{ID_STOP, ID_STOP})) << "shown, it takes commands";

    windows.showWindow(main, false);
    QApplication::processEvents();
    EXPECT_EQ(pressAll(), std::vector<int>{}) << "hidden, it takes none";
    EXPECT_TRUE(readableWindow->state().invisible);
    EXPECT_EQ(readableWindow->childCount(), 0) << "hidden, it offers no controls";

    windows.showWindow(main, true);
    QApplication::processEvents();
    EXPECT_EQ(readableWindow->childCount(), shownChildren);
    EXPECT_EQ(pressAll(), (std::vector<int>{ID_STOP, ID_STOP})) << "shown again";
    windows.destroyWindow(main);
    QApplication::processEvents();
}

}  // namespace

namespace {

// The dialogs whose templates have a system menu have a close box and no maximise box; the
// close box, like Escape, sends ID_CANCEL.
TEST(QtDialogCloseBox, SendsCancelLikeEscape) {
    QtWindowSystem windows;
    for (const WindowTemplate* tpl :
         {&configurationTemplate, &batteryInfoTemplate, &systemInfoTemplate}) {
        SCOPED_TRACE(tpl->name);
        for (const bool byCloseBox : {true, false}) {
            commands.clear();
            withDialog(windows, *tpl, [&](TemplateWindow& dialog) {
                const Qt::WindowFlags flags = dialog.windowFlags();
                EXPECT_TRUE(flags & Qt::WindowCloseButtonHint) << "a close box";
                EXPECT_TRUE(flags & Qt::WindowSystemMenuHint) << "a system menu";
                EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << "no maximise box";
                if (byCloseBox) {
                    dialog.close();
                } else {
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                }
            });
            EXPECT_EQ(commands, std::vector<int>{ID_CANCEL}) << "close box " << byCloseBox;
        }
    }
}

}  // namespace
