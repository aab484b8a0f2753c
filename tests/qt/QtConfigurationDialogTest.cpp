/*
 * Drives the configuration dialog through real Qt widgets with simulated keys and clicks, then
 * checks what reached the settings record, the saved files and the message boxes. runDialog queues
 * the user's part before it enters the modal loop, so that part runs while the call is blocked and
 * has to close the dialog itself. Files, boxes and the file chooser are fakes reached through
 * ports; the help test swaps in a real file system and help viewer. Other tests read the layout,
 * the accessible names and the position over an owner window.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>
#include <cstring>
#include <filesystem>
#include <functional>

#include "dialogs/ConfigurationDialog.h"
#include "fakes/FakeFileChooser.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/qt/QtFileChooser.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/ConfigurationTemplate.h"
#include "resources/MainWindowTemplate.h"
#include "storage/OwnFiles.h"
#include "support/EngineTest.h"
#include "support/FixtureTree.h"
#include "support/ScopedEnvironment.h"

namespace {

const std::string helpFile = QUENVOR_HELP_FILE;

// Window procedure for the owner in the position test, which is needed only as a place on the
// screen and acts on no message.
bool quiet(WindowHandle, const WindowMessage&) {
    return false;
}

// The real dialog on the offscreen platform, its files, boxes and file dialog on fakes.
class QtConfigurationDialogTest : public EngineTest {
  protected:
    void SetUp() override {
        // The base comes first, so that nothing it sets up can replace the two ports assigned
        // after it.
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
        ports.fileChooser = &chooser;
    }

    // Runs the dialog; user acts inside its modal loop, as a person at the keyboard would,
    // and must end it. Returns the dialog's result.
    int runDialog(const std::function<void(TemplateWindow&)>& user, WindowHandle owner = noWindow) {
        // Shows that the user's part really ran; without it, a dialog that returned at once with
        // the expected result would pass.
        bool acted = false;
        // A zero timer fires only once an event loop runs, and the next loop to run is the
        // dialog's own. It has to be queued here because runDialog below does not return until the
        // dialog has ended.
        QTimer::singleShot(0, [&] {
            auto* dialog = dynamic_cast<TemplateWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            acted = true;
            user(*dialog);
        });
        // A test that fails before ending the dialog must not hang.
        QTimer guard;
        // The guard is a local, so it dies with this call and cannot close a later dialog. It ends
        // a stuck dialog after ten seconds with -1, which differs from the 0 the tests expect.
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the dialog was still open";
            if (auto* open = dynamic_cast<TemplateWindow*>(QApplication::activeModalWidget())) {
                qtWindows.endDialog(open->handle(), -1);
            }
        });
        guard.start(10000);
        const int result =
            qtWindows.runDialog(configurationTemplate, configurationDialogProc, owner);
        EXPECT_TRUE(acted);
        return result;
    }

    // The id must belong to a control of the given widget type. A mismatch is recorded as a
    // failure, but the null pointer still goes back to the caller.
    template <typename Widget>
    static Widget* control(TemplateWindow& dialog, int id) {
        auto* widget = qobject_cast<Widget*>(dialog.control(id));
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }

    static void retype(QLineEdit* edit, const char* text) {
        edit->setFocus();
        // With everything selected, the first key typed replaces the old entry. Real key events
        // pass through the edit's own input rules, which setText would go round.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    QtWindowSystem qtWindows;
    FakeFileChooser chooser;
};

TEST_F(QtConfigurationDialogTest, TypingAndClickingStoresTheEntries) {
    files.files["/snd/low.wav"] = "RIFF";
    // The path the fake chooser gives back when Browse is clicked.
    chooser.choice = "/snd/low.wav";
    const int result = runDialog([](TemplateWindow& d) {
        EXPECT_EQ(d.windowTitle(), "Quenvor Configuration");
        retype(control<QLineEdit>(d, ID_SAMPLE_TIME), "2.5");
        // The x is refused key by key while the digits around it are taken, leaving 25.
        retype(control<QLineEdit>(d, ID_FLASH_THRESHOLD), "2x5");
        // A click flips a box from its default. Three of these start clear and end as 1; Always on
        // Top starts set and ends as 0.
        QTest::mouseClick(control<QCheckBox>(d, ID_START_SAMPLING), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(d, ID_START_MINI), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(d, ID_AUTO_LOG), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>(d, ID_ALWAYS_ON_TOP), Qt::LeftButton);
        auto* level = control<QLineEdit>(d, ID_SOUND_LEVEL);
        // The level can be edited only while the sound box is ticked, so the order matters: tick
        // first, then type.
        EXPECT_FALSE(level->isEnabled());
        QTest::mouseClick(control<QCheckBox>(d, ID_PLAY_SOUND), Qt::LeftButton);
        EXPECT_TRUE(level->isEnabled()) << "the click reached the enabling rules";
        retype(level, "15");
        QTest::mouseClick(control<QPushButton>(d, ID_BROWSE), Qt::LeftButton);
        EXPECT_EQ(control<QLineEdit>(d, ID_SOUND_FILE)->text(), "/snd/low.wav");
        auto* trackbar = control<QSlider>(d, ID_TRANSPARENCY);
        trackbar->setFocus();
        // Home sets the trackbar to 0, so the result does not depend on the default position; a
        // page adds 51 and an arrow key adds 1, giving 52.
        QTest::keyClick(trackbar, Qt::Key_Home);
        QTest::keyClick(trackbar, Qt::Key_PageUp);  // a fifth of 255
        QTest::keyClick(trackbar, Qt::Key_Right);
        EXPECT_EQ(trackbar->value(), 52);
        QTest::mouseClick(control<QPushButton>(d, ID_OK), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    const SettingsRecord& r = settings.record;
    // 2.5 has an exact binary form, so the float can be compared directly.
    EXPECT_EQ(r.sampleTimeSec, 2.5f);
    EXPECT_EQ(r.flashThresholdPercent, 25) << "the letter was refused";
    EXPECT_EQ(r.startSamplingOnRun, 1);
    EXPECT_EQ(r.startMiniOnRun, 1);
    EXPECT_EQ(r.autoLog, 1);
    EXPECT_EQ(r.miniAlwaysOnTop, 0);
    EXPECT_EQ(r.playSound, 1);
    EXPECT_EQ(r.soundLevelPercent, 15);
    EXPECT_STREQ(r.soundFile, "/snd/low.wav");
    // The trackbar counts transparency and the record counts the opposite way: 255 - 52 = 203.
    EXPECT_EQ(r.miniAlpha, 203);
    // A changed sample time brings up one box; the other changes bring up none.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Sample time change");
    EXPECT_EQ(files.files.count(settingsFilePath()), 1u) << "saved";
}

TEST_F(QtConfigurationDialogTest, EnterInAnEditIsOk) {
    // One edit that takes free text and one that takes digits only, since Enter has to get through
    // both kinds.
    const std::pair<int, const char*> edits[] = {{ID_SAMPLE_TIME, "30"},
                                                 {ID_FLASH_THRESHOLD, "30"}};
    for (const auto& [editId, typed] : edits) {
        SCOPED_TRACE(editId);
        // Plain copies, because a lambda cannot capture structured bindings before C++20.
        const int id = editId;
        const char* const entry = typed;
        const int result = runDialog([id, entry](TemplateWindow& d) {
            auto* edit = control<QLineEdit>(d, id);
            retype(edit, entry);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        EXPECT_EQ(result, 0);
    }
    // Read after both rounds: the second OK must store its own entry without undoing the first.
    EXPECT_EQ(settings.record.sampleTimeSec, 30.0f);
    EXPECT_EQ(settings.record.flashThresholdPercent, 30);
}

// Tabbing from a new entry to Cancel and pressing Enter cancels: nothing is stored or
// saved. Enter on a focused button presses that button.
TEST_F(QtConfigurationDialogTest, EnterOnAFocusedCancelStoresNothing) {
    const int result = runDialog([](TemplateWindow& d) {
        // Keyboard focus, and with it focusWidget(), depends on the window being active, so the
        // Tab presses wait for that.
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        retype(control<QLineEdit>(d, ID_SAMPLE_TIME), "42");
        auto* cancel = control<QPushButton>(d, ID_CANCEL);
        // Twenty presses are more than the dialog has stops, so a tab order that misses Cancel
        // ends in the failure below and not in an endless loop.
        for (int tabs = 0; tabs < 20 && QApplication::focusWidget() != cancel; ++tabs) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), cancel) << "Tab reaches Cancel";
        QTest::keyClick(cancel, Qt::Key_Return);
    });
    // Both OK and Cancel return 0, so the result cannot tell them apart; the unchanged record, the
    // empty file list and the absent box do.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(settings.record.sampleTimeSec, 10.0f);
    EXPECT_TRUE(files.files.empty()) << "nothing saved";
    EXPECT_TRUE(boxes.shown.empty()) << "no sample time box: OK was not pressed";
}

TEST_F(QtConfigurationDialogTest, RejectedEntryKeepsTheDialogOpen) {
    const int result = runDialog([this](TemplateWindow& d) {
        // 101 is the first value above the allowed range and 100 the last one inside it, so the
        // two entries test both sides of the limit.
        retype(control<QLineEdit>(d, ID_FLASH_THRESHOLD), "101");
        QTest::mouseClick(control<QPushButton>(d, ID_OK), Qt::LeftButton);
        EXPECT_EQ(QApplication::activeModalWidget(), &d) << "still open";
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, "Please enter a Flash level % between 0 and 100");
        // The rejected text stays in the edit for the user to correct.
        EXPECT_EQ(control<QLineEdit>(d, ID_FLASH_THRESHOLD)->text(), "101");
        retype(control<QLineEdit>(d, ID_FLASH_THRESHOLD), "100");
        QTest::mouseClick(control<QPushButton>(d, ID_OK), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(settings.record.flashThresholdPercent, 100);
}

TEST_F(QtConfigurationDialogTest, CancelEscapeAndTheCloseBoxStoreNothing) {
    // Escape is sent once to the dialog and once to an edit, because a focused edit receives the
    // key first and must let it through.
    const std::function<void(TemplateWindow&)> endings[] = {
        [](TemplateWindow& d) {
            QTest::mouseClick(control<QPushButton>(d, ID_CANCEL), Qt::LeftButton);
        },
        [](TemplateWindow& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TemplateWindow& d) {
            QTest::keyClick(control<QLineEdit>(d, ID_SAMPLE_TIME), Qt::Key_Escape);
        },
        [](TemplateWindow& d) { d.close(); },
    };
    for (const auto& end : endings) {
        const int result = runDialog([&end](TemplateWindow& d) {
            // An edit and a check box are both changed before each ending, so that anything stored
            // by mistake would show. Since nothing is stored, each round starts from the same
            // defaults.
            retype(control<QLineEdit>(d, ID_SAMPLE_TIME), "42");
            QTest::mouseClick(control<QCheckBox>(d, ID_AUTO_LOG), Qt::LeftButton);
            end(d);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(settings.record.sampleTimeSec, 10.0f);
        EXPECT_EQ(settings.record.autoLog, 0);
        EXPECT_TRUE(files.files.empty()) << "nothing saved";
    }
}

TEST_F(QtConfigurationDialogTest, NumberEditsTakeOnlyDigitsFromTheUser) {
    SettingsRecord record = Settings().record;
    record.flashThresholdPercent = -5;  // a file can hold what the user cannot type
    settings.record = record;
    ASSERT_EQ(settings.save(), 0);
    runDialog([](TemplateWindow& d) {
        auto* edit = control<QLineEdit>(d, ID_FLASH_THRESHOLD);
        EXPECT_EQ(edit->text(), "-5");
        edit->setFocus();
        // Moves the cursor to the end without selecting, so the keys add to "-5": the a is refused
        // and the 0 makes it "-50".
        edit->end(false);
        QTest::keyClicks(edit, "a0");
        EXPECT_EQ(edit->text(), "-50");
        edit->insert("1.5");
        EXPECT_EQ(edit->text(), "-50") << "a paste with another character is refused whole";
        // Digits are accepted although the text still holds a minus sign, so the rule applies to
        // the characters being added and not to the whole text.
        edit->insert("12");
        EXPECT_EQ(edit->text(), "-5012");
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(edit->text(), "-501") << "the program's characters can stay";
        edit->home(false);
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_EQ(edit->text(), "501") << "and go";
        auto* sampleTime = control<QLineEdit>(d, ID_SAMPLE_TIME);
        // Even text that is no usable number may be typed here, unlike in the digit edits; the
        // dialog is then left with Escape, so nothing judges the entry.
        retype(sampleTime, "1e9999 nan");
        EXPECT_EQ(sampleTime->text(), "1e9999 nan") << "the sample time takes any text";
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

TEST_F(QtConfigurationDialogTest, EveryControlCanBeReadByAScreenReader) {
    settings.record.playSound = 1;
    settings.record.soundLevelPercent = 12;
    std::strcpy(settings.record.soundFile, "/snd/low.wav");
    settings.record.startSamplingOnRun = 1;
    runDialog([](TemplateWindow& d) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&d);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), "Quenvor Configuration");
        struct Expected {
            QAccessible::Role role;
            QString value;
            bool checked;
        };
        // Each control found is erased from this map. A missing one is therefore left over and
        // reported after the loop, and a second control with the same name is reported as
        // unexpected. Names must match exactly, including the spaces after "Auto logging". The
        // slider is expected to read out a percentage, not its raw position.
        std::map<QString, Expected> expected = {
            {"Sample time (sec)", {QAccessible::EditableText, "10.0", false}},
            {"Low battery % flash threshold", {QAccessible::EditableText, "10", false}},
            {"Start sampling when run", {QAccessible::CheckBox, "", true}},
            {"Start mini Quenvor when run", {QAccessible::CheckBox, "", false}},
            {"Auto logging   ", {QAccessible::CheckBox, "", false}},
            {"Mini Quenvor Always on Top", {QAccessible::CheckBox, "", true}},
            {"Play sound when battery below certain level", {QAccessible::CheckBox, "", true}},
            {"Level %", {QAccessible::EditableText, "12", false}},
            {"Sound File", {QAccessible::EditableText, "/snd/low.wav", false}},
            {"Browse", {QAccessible::Button, "", false}},
            {"Transparency", {QAccessible::Slider, "25%", false}},
            {"OK", {QAccessible::Button, "", false}},
            {"Cancel", {QAccessible::Button, "", false}},
            {"Help", {QAccessible::Button, "", false}},
        };
        std::map<QString, QRect> labels;
        std::map<QString, QRect> fields;
        for (int i = 0; i < accessible->childCount(); ++i) {
            QAccessibleInterface* child = accessible->child(i);
            const QString name = child->text(QAccessible::Name);
            EXPECT_FALSE(name.isEmpty()) << "a control without a name, role " << child->role();
            // Labels are not in the expected map; their rectangles are set aside for the position
            // checks below.
            if (child->role() == QAccessible::StaticText) {
                labels[name] = child->rect();
                continue;
            }
            const auto found = expected.find(name);
            if (found == expected.end()) {
                ADD_FAILURE() << "unexpected control " << name.toStdString();
                continue;
            }
            EXPECT_EQ(child->role(), found->second.role) << name.toStdString();
            // Check boxes are compared by state, and edits and the slider by value. Buttons have
            // only their name and role checked, so the empty values in the table are never
            // compared.
            if (child->role() == QAccessible::CheckBox) {
                EXPECT_TRUE(child->state().checkable) << name.toStdString();
                EXPECT_EQ(child->state().checked, found->second.checked) << name.toStdString();
            } else if (child->role() != QAccessible::Button) {
                EXPECT_EQ(child->text(QAccessible::Value), found->second.value)
                    << name.toStdString();
                fields[name] = child->rect();
            }
            expected.erase(found);
        }
        for (const auto& [name, left] : expected) {
            ADD_FAILURE() << "no accessible control named " << name.toStdString();
        }
        // Each edit stands right of its label, on its row; the trackbar under its own.
        for (const auto& [name, field] : fields) {
            // A field takes its accessible name from its label's text, so one key finds both
            // rectangles.
            ASSERT_EQ(labels.count(name), 1u) << name.toStdString();
            const QRect label = labels[name];
            if (name == "Transparency") {
                EXPECT_GT(field.center().y(), label.bottom()) << "under its label";
                continue;
            }
            EXPECT_GE(field.left(), label.right()) << name.toStdString();
            // Centres less than one field height apart count as the same row, which allows for
            // labels that are lower than their edits.
            EXPECT_LT(std::abs(field.center().y() - label.center().y()), field.height())
                << name.toStdString();
        }
        // These two captions belong to no field of their own, so the loop above does not cover
        // them.
        EXPECT_TRUE(labels.count("0%") && labels.count("100%")) << "the trackbar's ends";
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

TEST_F(QtConfigurationDialogTest, EveryTextFitsItsControl) {
    runDialog([](TemplateWindow& d) {
        for (const ControlTemplate& c : configurationTemplate.controls) {
            // Entries with id -1 are passed over; the checks cover the controls that can be looked
            // up by an id of their own.
            if (c.id == -1) {
                continue;
            }
            const QWidget* widget = d.control(c.id);
            ASSERT_NE(widget, nullptr) << c.id;
            EXPECT_EQ(widget->x(), d.unitsToX(c.x)) << c.id;
            EXPECT_EQ(widget->y(), d.unitsToY(c.y)) << c.id;
            EXPECT_EQ(widget->height(), d.unitsToY(c.height)) << c.id;
            // Positions and heights must match the template exactly, but a check box may be wider
            // than its template so that its text fits. The other controls must keep the template's
            // width.
            EXPECT_GE(widget->width(), d.unitsToX(c.width)) << c.id;
            if (qobject_cast<const QCheckBox*>(widget) != nullptr) {
                EXPECT_GE(widget->width(), widget->sizeHint().width()) << "cut text " << c.id;
            } else {
                EXPECT_EQ(widget->width(), d.unitsToX(c.width)) << c.id;
            }
        }
        EXPECT_EQ(d.size(), QSize(d.unitsToX(241), d.unitsToY(203)));
        // Equal minimum and maximum sizes are what stops the user from resizing the window.
        EXPECT_EQ(d.minimumSize(), d.maximumSize()) << "a fixed size";
        EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint) << "a close box";
        QTest::keyClick(&d, Qt::Key_Escape);
    });
}

TEST_F(QtConfigurationDialogTest, OpensAtTheOwnersClientOrigin) {
    const WindowHandle owner = qtWindows.createWindow(mainWindowTemplate, quiet, noWindow);
    QWidget* ownerWidget = qtWindows.widget(owner);
    // Moved away from the screen's origin, so a dialog that ignored its owner and opened at 0, 0
    // would be noticed.
    ownerWidget->move(120, 80);
    qtWindows.showWindow(owner, true);
    QPoint dialogAt;
    runDialog(
        [&](TemplateWindow& d) {
            // Read while the dialog is open and compared after it has ended.
            dialogAt = d.pos();
            QTest::keyClick(&d, Qt::Key_Escape);
        },
        owner);
    // mapToGlobal of 0, 0 gives the corner of the client area, inside any window frame, where
    // pos() would include the frame.
    EXPECT_EQ(dialogAt, ownerWidget->mapToGlobal(QPoint(0, 0)));
    qtWindows.destroyWindow(owner);
}

// The help window stays usable while the modal dialog that opened it is open.
TEST_F(QtConfigurationDialogTest, HelpWindowAnswersWhileTheDialogIsOpen) {
    ScratchTree tree;
    std::filesystem::create_directories(tree.path() + "/app");
    std::filesystem::copy_file(helpFile, tree.path() + "/app/Quenvor.hlp");
    // The link's target is never created; only its folder counts, since that is where the copied
    // help file lies.
    std::filesystem::create_symlink(tree.path() + "/app/quenvor", tree.path() + "/exe");
    // The file system is real in this test, so the configuration folder is moved into the scratch
    // tree to keep the user's own settings out of it.
    const ScopedEnvironment environment{{"XDG_CONFIG_HOME", tree.path() + "/config"}};
    LinuxFileSystem realFiles(tree.path() + "/exe");
    // ports now points at locals of this test. That holds because runDialog blocks until the
    // dialog has ended, while both objects are still alive.
    ports.fileSystem = &realFiles;
    QtHelpViewer viewer(qtWindows);
    ports.helpViewer = &viewer;
    QString before;
    QString after;
    runDialog([&](TemplateWindow& d) {
        QTest::mouseClick(control<QPushButton>(d, ID_HELP), Qt::LeftButton);
        ASSERT_NE(viewer.window(), nullptr);
        auto* browser = viewer.window()->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        before = browser->toPlainText();
        // A real click, through the window system, on the link back to the main topic.
        QTextCursor link = browser->document()->find("the main window");
        ASSERT_FALSE(link.isNull());
        // Setting the position drops the selection and puts the cursor two characters into the
        // link, so the click lands on its text and not on its edge.
        link.setPosition(link.selectionStart() + 2);
        browser->setTextCursor(link);
        browser->ensureCursorVisible();  // scrolled into view, however long the topic
        const QPoint inViewport = browser->cursorRect(link).center();
        // The cursor's rectangle is in viewport coordinates, while the click goes to the top-level
        // window, so the point has to be mapped.
        const QPoint inWindow = browser->viewport()->mapTo(viewer.window(), inViewport);
        // Sent to the QWindow, the click is subject to modal blocking; sent straight to the
        // browser widget, it would arrive even if the dialog blocked the help window.
        QTest::mouseClick(viewer.window()->windowHandle(), Qt::LeftButton, {}, inWindow);
        after = browser->toPlainText();
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // Help opened on the dialog's own topic, and the click moved it to the main one, so the two
    // texts together prove that the link was followed.
    EXPECT_TRUE(before.startsWith("Configuration"));
    EXPECT_TRUE(after.startsWith("The Quenvor main window")) << after.left(40).toStdString();
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
