/*
 * Sends the help and about commands to the main window's procedure, or calls showHelp directly,
 * and checks what the fake help viewer, message boxes and window system recorded. The fakes answer
 * at once, so a dialog has opened, run its scripted commands and closed by the time mainWindowProc
 * returns.
 */
#include <unistd.h>

#include "app/MainWindow.h"
#include "dialogs/AboutBox.h"
#include "dialogs/Help.h"
#include "resources/MainWindowIds.h"
#include "support/EngineTest.h"

namespace {

class HelpAndAboutTest : public EngineTest {};

TEST_F(HelpAndAboutTest, HelpButtonOpensTheMainTopicOfTheExecutablesHelpFile) {
    // The working directory belongs to the whole process, so it is saved here and restored before
    // the results are checked. Changing it shows that the help path does not depend on it.
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    for (const char* folder : {"/", "/tmp"}) {
        ASSERT_EQ(::chdir(folder), 0);
        mainWindowProc(window, WindowMessage{MessageKind::Command, ID_HELP, NOTIFY_CLICKED});
    }
    ASSERT_EQ(::chdir(previous), 0);
    ASSERT_EQ(help.shown.size(), 2u);
    for (const auto& [path, context] : help.shown) {
        EXPECT_EQ(path, "/opt/quenvor/Quenvor.hlp");
        EXPECT_EQ(context, 2000);
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(HelpAndAboutTest, MissingHelpFile) {
    help.fileReadable = false;
    showHelp(window, 2003);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Could not open the Quenvor help file");
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(boxes.shown[0].owner, window);
}

TEST_F(HelpAndAboutTest, AboutBoxShowsTheProductAndClosesWithOkOrEscape) {
    mainWindow = window;
    windows.windowRects[window] = Rect{0, 0, 609, 444};
    // The first dialog gets the handle 0x2000, so its size can be set before it opens. Centring
    // then gives (609 - 245) / 2 = 182 and (444 - 341) / 2 = 51, the half pixel dropped.
    windows.windowRects[0x2000] = Rect{0, 0, 245, 341};
    windows.scriptedCommands = {1050, ID_OK};
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_ABOUT, NOTIFY_CLICKED});
    EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "dialog AboutBox"),
              windows.calls.end());
    EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "move 182,51"),
              windows.calls.end())
        << "centred on the main window";
    // The extra parentheses keep the comma within the braces from splitting the macro's arguments.
    EXPECT_EQ((windows.texts[{0x2000, 1037}]), noticeLine);
    EXPECT_EQ((windows.texts[{0x2000, 1039}]), "Quenvor V1.3 Build: 1003");
    EXPECT_EQ(windows.calls.back(), "endDialog 0") << "OK ends it; the picture's id does not";

    windows.scriptedCommands = {ID_CANCEL};
    windows.calls.clear();
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_ABOUT, NOTIFY_CLICKED});
    EXPECT_EQ(windows.calls.back(), "endDialog 0") << "Escape";
}

}  // namespace
