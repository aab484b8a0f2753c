/*
 * Scripts the processor, capability and policy records, opens the system information dialog
 * through the main window's command and compares the texts it wrote into its controls. The fake
 * window system runs the dialog to its end inside that command, so the texts can be read right
 * after it. The fixture relies on the dialog having one known handle, which holds while no earlier
 * dialog result is stored.
 */
#include "dialogs/SystemInfoDialog.h"

#include <algorithm>

#include "app/MainWindow.h"
#include "resources/MainWindowIds.h"
#include "support/EngineTest.h"

namespace {

constexpr int fields[] = {1048, 1049, 1050, 1051, 1052, 1053, 1054, 1055, 1056, 1057, 1058};

class SystemInfoDialogTest : public EngineTest {
  protected:
    // The fake numbers dialogs from 0x2000 by the count of stored results, so a test that opens a
    // second one clears dialogResults first; otherwise the next handle would be 0x2001 and the
    // lookups here would miss it.
    static constexpr WindowHandle dialog = 0x2000;

    // Opens the dialog from the main window's button and closes it with OK.
    void openAndClose() {
        windows.scriptedCommands = {ID_OK};
        mainWindowProc(window, WindowMessage{MessageKind::Command, ID_SYSTEM_INFO, 0});
    }

    std::vector<std::string> texts() {
        std::vector<std::string> result;
        for (const int id : fields) {
            // A control that was not written yields an empty string, which differs from the
            // expected texts of the cases.
            result.push_back(windows.texts[{dialog, id}]);
        }
        return result;
    }
};

TEST_F(SystemInfoDialogTest, Readings) {
    // The capability bytes map in order to 1050 to 1057, and just the value 1 reads as Yes; 2 and
    // 255 read as No. The third byte also decides whether the two numbers after it are shown: with
    // 0 there, 50 and 100 become N/A. A first clock value of 0 turns both clocks into N/A, while
    // {1, 0} shows "1" and "0".
    const struct {
        const char* what;
        bool fail;
        ProcessorPowerInformation processor;
        SystemPowerCapabilities capabilities;
        SystemPowerPolicy policy;
        std::vector<std::string> expected;  // 1048 to 1058 in order
    } cases[] = {
        {"all three reads failing",
         true,
         {4700, 1234},
         {1, 1, 1, 9, 75, 1, 1, 1},
         {30},
         {"N/A", "N/A", "No", "No", "No", "N/A", "N/A", "No", "No", "No", "0"}},
        {"a laptop with throttling",
         false,
         {4700, 1234},
         {0, 1, 1, 9, 75, 1, 0, 1},
         {0},
         {"4700", "1234", "No", "Yes", "Yes", "9", "75", "Yes", "No", "Yes", "0"}},
        {"a policy's fan tolerance",
         false,
         {2800, 2800},
         {1, 0, 0, 50, 100, 0, 1, 0},
         {255},
         {"2800", "2800", "Yes", "No", "No", "N/A", "N/A", "No", "Yes", "No", "255"}},
        {"a current clock without a highest one",
         false,
         {0, 2445},
         {},
         {},
         {"N/A", "N/A", "No", "No", "No", "N/A", "N/A", "No", "No", "No", "0"}},
        {"capability bytes of 2",
         false,
         {1, 0},
         {2, 2, 2, 9, 75, 2, 2, 2},
         {},
         {"1", "0", "No", "No", "No", "N/A", "N/A", "No", "No", "No", "0"}},
        {"capability bytes of 255",
         false,
         {1, 0},
         {255, 255, 255, 9, 75, 255, 255, 255},
         {},
         {"1", "0", "No", "No", "No", "N/A", "N/A", "No", "No", "No", "0"}},
    };
    for (const auto& c : cases) {
        reset();
        mainWindow = window;
        powerInformation.processor = c.processor;
        powerInformation.capabilities = c.capabilities;
        powerInformation.policy = c.policy;
        powerInformation.processorFails = powerInformation.capabilitiesFail =
            powerInformation.policyFails = c.fail;
        openAndClose();
        EXPECT_EQ(texts(), c.expected) << c.what;
        // The fake counts failed reads too, so 3 also shows that one failure does not keep the
        // other records from being read.
        EXPECT_EQ(powerInformation.reads, 3) << c.what;
        EXPECT_EQ(windows.dialogResults[dialog], 0);
    }
}

TEST_F(SystemInfoDialogTest, EveryOpeningReadsAgain) {
    powerInformation.processor = {4700, 1234};
    openAndClose();
    EXPECT_EQ((windows.texts[{dialog, 1049}]), "1234");
    // Clearing both maps gives the second dialog the same handle again and keeps the old "1234"
    // from being mistaken for a new text.
    windows.texts.clear();
    windows.dialogResults.clear();
    powerInformation.processorFails = true;  // the record from before must not come back
    openAndClose();
    EXPECT_EQ((windows.texts[{dialog, 1048}]), "N/A");
    EXPECT_EQ((windows.texts[{dialog, 1049}]), "N/A");
    EXPECT_EQ(powerInformation.reads, 6);
}

TEST_F(SystemInfoDialogTest, StaysWhereItOpensAndEndsWithOkOrEscape) {
    for (const int id : {ID_OK, ID_CANCEL}) {
        windows.calls.clear();
        windows.dialogResults.clear();
        // The first two ids must leave the dialog open. The 9 after the closing id must not
        // arrive, since the fake stops sending once a result is stored; if it did, help.shown
        // would not be empty.
        windows.scriptedCommands = {1048, 1001, id, 9};
        mainWindowProc(window, WindowMessage{MessageKind::Command, ID_SYSTEM_INFO, 0});
        EXPECT_EQ(windows.calls, (std::vector<std::string>{"dialog SYSINFO", "endDialog 0"}))
            << "not moved";
        EXPECT_TRUE(help.shown.empty());
    }
}

TEST_F(SystemInfoDialogTest, HelpOpensTheSystemTopic) {
    // The procedure is called directly, without runDialog, so its answer to the Help command can
    // be checked as well.
    systemPowerDialogProc(dialog, WindowMessage{MessageKind::Create});
    EXPECT_TRUE(systemPowerDialogProc(dialog, WindowMessage{MessageKind::Command, 9, 0}));
    ASSERT_EQ(help.shown.size(), 1u);
    EXPECT_EQ(help.shown[0].second, 2004);
}

}  // namespace
