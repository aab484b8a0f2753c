// A termination signal while a box or a dialog waits for an answer that will never come
// (the session is ending): the real signal path, in this process.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>

#include "dialogs/AboutBox.h"
#include "platform/linux/StandardError.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtTerminationSignals.h"
#include "platform/qt/QtWindowSystem.h"
#include "resources/AboutBoxTemplate.h"
#include "resources/MainWindowTemplate.h"
#include "support/EngineTest.h"
#include "support/StreamText.h"

namespace {

bool quiet(WindowHandle, const WindowMessage&) {
    return false;
}

class QtTerminationTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ports.windowSystem = &qtWindows;
        // Should the signal not end a loop, this does, so that the test fails instead of
        // hanging.
        QTimer::singleShot(5000, &guard, [] {
            if (QWidget* open = QApplication::activeModalWidget()) {
                QTest::keyClick(open, Qt::Key_Escape);
            }
        });
    }
    void TearDown() override {
        qtWindows.destroyWindow(owner);
        // Qt keeps an exit for every later loop until the next exec: spend it here.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QApplication::exec();
        EngineTest::TearDown();
    }

    std::string reported() { return streamText(report); }

    QObject guard;
    QtWindowSystem qtWindows;
    std::FILE* report = std::tmpfile();
    StandardErrorLines reportLines{::fileno(report)};
    QtMessageBoxes qtBoxes{qtWindows, &reportLines};
    QtTerminationSignals endingSignals{qtWindows, qtBoxes};
    WindowHandle owner = qtWindows.createWindow(mainWindowTemplate, quiet, noWindow);
};

TEST_F(QtTerminationTest, SigtermClosesAnOpenBoxAndLaterBoxesGoToStandardError) {
    qtWindows.showWindow(owner, true);
    QTimer::singleShot(100, [] { ::raise(SIGTERM); });
    EXPECT_EQ(qtBoxes.show(owner, "Unable to save configuration file because: Permission denied",
                           "Unable to save config", MessageButtons::Ok, MessageIcon::None),
              MessageAnswer::Ok);
    EXPECT_TRUE(endingSignals.arrived());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is closed";

    EXPECT_EQ(qtBoxes.show(owner, "No battery found.\nStart anyway?", "No battery?",
                           MessageButtons::YesNo, MessageIcon::Question),
              MessageAnswer::No)
        << "a question asked after the signal is answered No, without a box";
    EXPECT_EQ(reported(),
              "quenvor: Unable to save config: Unable to save configuration file because: "
              "Permission denied\n"
              "quenvor: No battery?: No battery found. Start anyway?\n");
    EXPECT_EQ(qtWindows.runMessageLoop(), 0) << "the message loop ends at once";
}

TEST_F(QtTerminationTest, SighupEndsAnOpenDialogAndASecondSignalChangesNothing) {
    QTimer::singleShot(100, [] {
        ::raise(SIGHUP);
        ::raise(SIGINT);
    });
    qtWindows.runDialog(aboutBoxTemplate, aboutDialogProc, owner);
    EXPECT_TRUE(endingSignals.arrived());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(reported(), "") << "no box was open";
    ::raise(SIGTERM);  // handled, not the default end of the process
    QApplication::processEvents();
    EXPECT_EQ(qtWindows.runMessageLoop(), 0);
}

// Inside the message loop, as the program runs: the loop returns with 0.
TEST_F(QtTerminationTest, SigtermEndsTheMessageLoop) {
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [] { ::raise(SIGTERM); });
        qtBoxes.show(owner, "Error getting battery status.\n", "Error", MessageButtons::Ok,
                     MessageIcon::None);
    });
    EXPECT_EQ(qtWindows.runMessageLoop(), 0);
    EXPECT_EQ(reported(), "quenvor: Error: Error getting battery status.\n");
}

}  // namespace
