/*
 * Runs the help viewer, the program launchers, the about box and the message boxes on real Qt
 * windows and real processes. Results that come later are caught in an optional and waited for
 * with a running event loop, five seconds at most. Modal boxes block the test until they close, so
 * whatever has to happen while one is open is put on a timer beforehand and runs inside the box's
 * own loop. The about box tests share a fixture that puts the real window system into the engine's
 * ports.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "dialogs/AboutBox.h"
#include "platform/qt/QtHelpViewer.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtProgramStart.h"
#include "platform/qt/QtShellOpen.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/TemplateWindow.h"
#include "resources/AboutBoxTemplate.h"
#include "resources/MainWindowTemplate.h"
#include "support/EngineTest.h"

namespace {

// The path is a macro set by the build, so the tests read the program's actual help text.
const std::string helpFile = QUENVOR_HELP_FILE;

// Checks the splitting of the help text by itself, without a window: each context number must give
// the topic with the expected heading.
TEST(QtHelpViewer, EveryContextHasItsTopic) {
    QFile file(QString::fromStdString(helpFile));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    const std::pair<int, const char*> topics[] = {
        {2000, "The Quenvor main window"},
        {2002, "Battery information"},
        {2003, "Configuration"},
        {2004, "System power information"},
    };
    for (const auto& [context, title] : topics) {
        const QString topic = QtHelpViewer::topicOf(text, context);
        EXPECT_TRUE(topic.contains(QString("<h1>%1</h1>").arg(title))) << context;
        // The marker that opens a topic must not appear in the result, which shows that the cut
        // ends before the next topic and leaves out the topic's own marker.
        EXPECT_FALSE(topic.contains("<!-- topic")) << "one topic only: " << context;
    }
    // A number between two existing topics gives an empty text, not a neighbouring topic.
    EXPECT_TRUE(QtHelpViewer::topicOf(text, 2001).isEmpty());
}

TEST(QtHelpViewer, ShowsTheTopicAskedForAndFollowsItsLinks) {
    QtWindowSystem windows;
    QtHelpViewer viewer(windows);
    ASSERT_TRUE(viewer.showTopic(noWindow, helpFile, 2002));
    auto* browser = viewer.window()->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().startsWith("Battery information"));
    // Emitting the browser's signal stands in for a click on the link, with no need to find where
    // the link is on the screen. The viewer has changed the topic by the time the emit returns.
    emit browser->anchorClicked(QUrl("#topic-2000"));
    EXPECT_TRUE(browser->toPlainText().startsWith("The Quenvor main window"));
    // Both failures are reported by the return value: a file that can't be read, and a context the
    // file has no topic for.
    EXPECT_FALSE(viewer.showTopic(noWindow, "/nonexistent/Quenvor.hlp", 2000));
    EXPECT_FALSE(viewer.showTopic(noWindow, helpFile, 1234));
}

// The keys of a desktop help viewer, pressed where the keyboard focus is (the topic's
// text), on the real window: Escape and Ctrl+W close it, Alt+Left goes back one topic.
TEST(QtHelpViewer, EscapeAndCtrlWCloseItAltLeftGoesBack) {
    struct Case {
        const char* situation;
        std::vector<int> links;  // followed after opening the topic of 2002
        QKeyCombination keys;
        bool open;
        const char* showing;  // the start of the topic shown after the keys
    };
    // With two links the path is 2002, 2000, 2003, so one Alt+Left must land on 2000 and not on
    // the first topic. The plain Left key is there to show that Alt is needed to go back.
    const Case cases[] = {
        {"escape_closes", {}, Qt::Key_Escape, false, "Battery information"},
        {"ctrl_w_closes", {}, Qt::CTRL | Qt::Key_W, false, "Battery information"},
        {"alt_left_after_a_link", {2000}, Qt::ALT | Qt::Key_Left, true, "Battery information"},
        {"alt_left_after_two_links",
         {2000, 2003},
         Qt::ALT | Qt::Key_Left,
         true,
         "The Quenvor main window"},
        {"alt_left_on_the_first_topic", {}, Qt::ALT | Qt::Key_Left, true, "Battery information"},
        {"left_alone_stays", {2000}, Qt::Key_Left, true, "The Quenvor main window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        QtWindowSystem windows;
        QtHelpViewer viewer(windows);
        ASSERT_TRUE(viewer.showTopic(noWindow, helpFile, 2002));
        // Keyboard focus and window shortcuts take effect only in the active window, so the keys
        // have to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.window()));
        auto* browser = viewer.window()->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        for (const int context : c.links) {
            emit browser->anchorClicked(QUrl(QString("#topic-%1").arg(context)));
        }
        browser->setFocus();
        QTest::keyClick(browser, c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(viewer.window()->isVisible(), c.open);
        // This holds for the closed cases too: closing hides the window, and the browser keeps its
        // text.
        EXPECT_TRUE(browser->toPlainText().startsWith(c.showing))
            << browser->toPlainText().left(40).toStdString();
    }
}

// The opener succeeds only if the program starts and exits with 0; one that exits with another
// status and one that can't be started both report false.
TEST(QtShellOpen, ReportsWhatTheOpenerDid) {
    const std::pair<const char*, bool> cases[] = {
        {"true", true},
        {"false", false},
        {"/nonexistent/opener", false},
    };
    for (const auto& [program, succeeded] : cases) {
        QtShellOpen opener(program);
        // Empty until the callback runs, which keeps "no answer yet" apart from an answer of
        // false.
        std::optional<bool> result;
        opener.open("/tmp/quenvorlog.txt", [&](bool ok) { result = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000)) << program;
        EXPECT_EQ(*result, succeeded) << program;
    }
}

TEST(QtProgramStart, ReportsHowAWatchedProgramEnded) {
    // An exit status of -1 stands for no status at all: the killed shell and the program that was
    // not found both have it, and only started tells them apart. The error output is expected
    // whole, both lines with their line ends.
    const struct {
        const char* situation;
        std::string program;
        std::vector<std::string> arguments;
        bool started;
        int exitStatus;
        std::string errorOutput;
    } cases[] = {
        {"done", "true", {}, true, 0, ""},
        {"failed, saying why",
         "sh",
         {"-c", "echo first >&2; echo 'no history' >&2; exit 1"},
         true,
         1,
         "first\nno history\n"},
        {"killed", "sh", {"-c", "kill -9 $$"}, true, -1, ""},
        {"not found", "/nonexistent/quenvor-status", {}, false, -1, ""},
    };
    for (const auto& c : cases) {
        QtProgramStart programs;
        std::optional<ProgramEnd> end;
        programs.run(c.program, c.arguments, [&](const ProgramEnd& e) { end = e; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return end.has_value(); }, 5000)) << c.situation;
        EXPECT_EQ(end->started, c.started) << c.situation;
        EXPECT_EQ(end->exitStatus, c.exitStatus) << c.situation;
        // When the program never ran, the text is Qt's own and its wording may vary, so it only
        // has to be there.
        if (c.started) {
            EXPECT_EQ(end->errorOutput, c.errorOutput) << c.situation;
        } else {
            EXPECT_FALSE(end->errorOutput.empty()) << c.situation << ": Qt's reason";
        }
    }
}

class QtAboutBoxTest : public EngineTest {
  protected:
    void SetUp() override {
        // The base class sets up first, so that the assignment after it decides which window
        // system the ports hold.
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
    }
    QtWindowSystem qtWindows;
};

TEST_F(QtAboutBoxTest, EscapeClosesTheModalBox) {
    std::string notice;
    QSize picture;
    // Set before runDialog, which returns only when the box is closed. The texts are copied out
    // while the box is open and compared after it has gone.
    QTimer::singleShot(200, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().startsWith("Copyright")) {
                notice = label->text().toStdString();
            }
            // Only a label that shows a picture has a pixmap that isn't null, which tells it from
            // the text labels.
            if (!label->pixmap().isNull()) {
                picture = label->pixmap().size();
            }
        }
        QTest::keyClick(box, Qt::Key_Escape);
    });
    EXPECT_EQ(qtWindows.runDialog(aboutBoxTemplate, aboutDialogProc, noWindow), 0);
    EXPECT_EQ(notice, noticeLine);
    EXPECT_EQ(picture, QSize(279, 225));
}

}  // namespace

namespace {

// Handles no message, so the owner windows keep to the window system's default behaviour.
bool quiet(WindowHandle, const WindowMessage&) {
    return false;
}

// A SIGTERM ends the program from inside a modal loop: the owner goes while a box or a
// dialog it owns is open.
TEST_F(QtAboutBoxTest, OwnerDestroyedWhileItsBoxOrDialogIsOpen) {
    const WindowHandle owner = qtWindows.createWindow(mainWindowTemplate, quiet, noWindow);
    qtWindows.showWindow(owner, true);
    QtMessageBoxes messageBoxes(qtWindows);
    QTimer::singleShot(100, [&] {
        qtWindows.destroyWindow(owner);
        // A deleteLater normally waits until control is back in the loop it was called from.
        // Sending the deferred deletions here makes the owner really go while the modal loop is
        // still running.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    // With nobody pressing a button, a Yes/No box whose owner goes must still return, and the
    // answer is No.
    EXPECT_EQ(messageBoxes.show(owner, "Error getting battery status.\n", "Error",
                                MessageButtons::YesNo, MessageIcon::None),
              MessageAnswer::No)
        << "the box went with its owner";

    // The first owner is destroyed by now, so the dialog gets a window of its own to lose.
    const WindowHandle second = qtWindows.createWindow(mainWindowTemplate, quiet, noWindow);
    QTimer::singleShot(100, [&] {
        qtWindows.destroyWindow(second);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Escape comes a further 100 ms after the owner went, and the modal widget is looked up
        // only then: the dialog must still be open to receive the key and end with 0.
        QTimer::singleShot(
            100, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    });
    EXPECT_EQ(qtWindows.runDialog(aboutBoxTemplate, aboutDialogProc, second), 0)
        << "the dialog outlived its owner and still closes";
}

}  // namespace
