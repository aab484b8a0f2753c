/*
 * Drives the main window through set-up, messages and shutdown against fakes for windows, files,
 * message boxes and the system version. Most tests call initMainWindow, send messages straight to
 * mainWindowProc, and read the outcome from monitorState, the chart's globals and the fakes'
 * records. The last one goes through runQuenvor, which takes its start from the command line and
 * the stored settings file. The state is global, so the tables call reset before each case.
 */
#include "app/MainWindow.h"

#include <cstring>

#include "app/CommandLine.h"
#include "app/ComparisonRateTable.h"
#include "monitor/RunControl.h"
#include "resources/MainWindowIds.h"
#include "storage/LogFile.h"
#include "support/EngineTest.h"

namespace {

class MainWindowTest : public EngineTest {
  protected:
    MainWindowTest() { displayUnderTest = windowLayerDisplayHooks(); }

    void SetUp() override {
        EngineTest::SetUp();
        windows.rects[{window, ID_DETAILS_GROUP}] = Rect{9, 36, 172, 157};
        // 598 - 178 = 420 wide and 398 - 10 = 388 high; less 2 border pixels and divided by 100,
        // this gives the scales 4.18 and 3.86 expected after set-up.
        windows.rects[{window, ID_CHART}] = Rect{178, 10, 598, 398};
    }
};

TEST_F(MainWindowTest, SetUpInOrder) {
    initMainWindow(window);
    EXPECT_EQ(logFilePath, "/home/user/.local/state/quenvor/quenvorlog.txt");
    EXPECT_EQ(files.cleaned,
              (std::vector<std::string>{"/home/user/.config/quenvor/qvconfig.dat", logFilePath}))
        << "what interrupted saves left is removed";
    EXPECT_EQ(monitorState.runState, Stopped);
    EXPECT_EQ(monitorState.history.historyPercent[0], -1);
    EXPECT_EQ(chartRect.right, 420);
    EXPECT_EQ(chartRect.bottom, 388);
    EXPECT_FLOAT_EQ(pixelsPerPercent, 3.86f);
    EXPECT_FLOAT_EQ(pixelsPerSample, 4.18f);
    const std::vector<std::string>& rows = windows.comboRows[{window, ID_COMPARISON}];
    ASSERT_EQ(rows.size(), 19u);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(rows[i], ComparisonRateTable::rows[i].label);
    }
    EXPECT_EQ((windows.comboSelected[{window, ID_COMPARISON}]), 0);
    EXPECT_EQ(monitorState.comparisonIndex, 0);
    EXPECT_TRUE(boxes.shown.empty()) << "no warning on a current system";
    EXPECT_NE(sharedStatusBlock, nullptr);
    EXPECT_FALSE((windows.enabled[{window, ID_STOP}]));
    EXPECT_EQ(windows.enabled.count({window, ID_START}), 0u) << "Start and Clear stay enabled";
    EXPECT_EQ((windows.texts[{window, ID_RUN_STATE}]), "Stopped");
}

// Platform and major version must both match: 3.51 has the NT platform and 4.10 has major version
// 4, yet neither brings the box.
TEST_F(MainWindowTest, WarningOnlyOnNt4) {
    const struct {
        VersionInfo version;
        bool warns;
    } cases[] = {
        {{PLATFORM_WIN32_NT, 4, 0}, true},
        {{PLATFORM_WIN32_NT, 3, 51}, false},
        {{PLATFORM_WIN32_NT, 5, 0}, false},
        {{PLATFORM_WIN32_WINDOWS, 4, 10}, false},
    };
    for (const auto& c : cases) {
        reset();
        version.version = c.version;
        initMainWindow(window);
        ASSERT_EQ(boxes.shown.size(), c.warns ? 1u : 0u) << c.version.majorVersion;
        if (c.warns) {
            EXPECT_EQ(boxes.shown[0].text,
                      "Warning: Quenvor is not compatible with WindowsNT3 or NT4\nWindows98 or "
                      "Windows2000 is required to sample the battery\ncharge level. Sorry.");
            EXPECT_EQ(boxes.shown[0].caption, "Warning - WindowsNT not compatible");
            EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
        }
    }
}

TEST_F(MainWindowTest, ChartKeepsTenPixelMargins) {
    initMainWindow(window);
    mainWindowProc(window, WindowMessage{MessageKind::Size, 0, 0, 800, 600});
    const Rect chart = windows.rects[{window, ID_CHART}];
    // The chart starts 10 pixels right of the details group, 172 + 10 = 182, and ends 10 before
    // the new edges, at 790 and 590. That leaves 608 x 580, so the scales are (580 - 2) / 100 =
    // 5.78 and (608 - 2) / 100 = 6.06.
    EXPECT_EQ((std::vector<int>{chart.left, chart.top, chart.right, chart.bottom}),
              (std::vector<int>{182, 10, 790, 590}));
    EXPECT_EQ(chartRect.right, 608);
    EXPECT_EQ(chartRect.bottom, 580);
    EXPECT_FLOAT_EQ(pixelsPerPercent, 5.78f);
    EXPECT_FLOAT_EQ(pixelsPerSample, 6.06f);
    EXPECT_EQ(windows.calls.back(), "minimum 300x390") << "set once at set-up";
}

TEST_F(MainWindowTest, CommandsByControlId) {
    initMainWindow(window);
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_START, NOTIFY_CLICKED});
    EXPECT_EQ(monitorState.runState, Running);
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_STOP, NOTIFY_CLICKED});
    EXPECT_EQ(monitorState.runState, Stopped);
    // The count outlives Stop, and it is 1 although no sample timer message was sent; Clear is
    // what returns it to 0.
    EXPECT_EQ(monitorState.sampleCount, 1);
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_CLEAR, NOTIFY_CLICKED});
    EXPECT_EQ(monitorState.sampleCount, 0);

    windows.comboSelected[{window, ID_COMPARISON}] = 4;
    // The box already has row 4 selected here, but with another notification code the stored index
    // must stay as it was.
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_COMPARISON, 0});
    EXPECT_EQ(monitorState.comparisonIndex, 0) << "only a selection change counts";
    mainWindowProc(window,
                   WindowMessage{MessageKind::Command, ID_COMPARISON, NOTIFY_SELECTION_CHANGED});
    EXPECT_EQ(monitorState.comparisonIndex, 4);

    mainWindowProc(window, WindowMessage{MessageKind::Timer, TIMER_CLOCK});
    EXPECT_EQ((windows.texts[{window, ID_RUN_TIME}]), "00:00:00");
    EXPECT_FALSE(mainWindowProc(window, WindowMessage{MessageKind::Close}))
        << "closing is left to the default: destroying the window";
}

TEST_F(MainWindowTest, ExitStopsSavesAndQuits) {
    initMainWindow(window);
    // Lets the window layer hand messages back to this procedure: saving and quitting belong to
    // the Destroy message, which the next test sends directly.
    windows.procedures[window] = mainWindowProc;
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_START, NOTIFY_CLICKED});
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_EXIT, NOTIFY_CLICKED});
    EXPECT_EQ(monitorState.runState, Stopped);
    EXPECT_EQ(monitorState.runSlotSet, nullptr);
    EXPECT_EQ(files.files["/home/user/.config/quenvor/qvconfig.dat"].size(), 286u);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(sharedStatusBlock, nullptr);
    EXPECT_EQ(windows.quitCode, 0);
}

TEST_F(MainWindowTest, SaveFailureIsShownAndTheProgramStillEnds) {
    initMainWindow(window);
    // The failed replace must not end the shutdown early: quitting still has to follow the message
    // box, or the message loop would go on without a window.
    files.replaceFails = true;
    mainWindowProc(window, WindowMessage{MessageKind::Destroy});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Unable to save configuration file because: Permission denied");
    EXPECT_EQ(boxes.shown[0].caption, "Unable to save config");
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(windows.quitCode, 0);
}

TEST_F(MainWindowTest, StartUpRunsWhenAskedAndUsesTheLoadedSettings) {
    struct Case {
        std::vector<const char*> argv;
        std::uint8_t startSamplingOnRun;
        bool runs;
    };
    // Either /R or the stored setting is enough to start sampling; /M alone starts nothing.
    const Case cases[] = {
        {{"quenvor"}, 0, false},
        {{"quenvor", "/R"}, 0, true},
        {{"quenvor", "/M"}, 0, false},
        {{"quenvor"}, 1, true},
    };
    for (const Case& c : cases) {
        reset();
        runSwitchGiven = miniSwitchGiven = false;
        SettingsRecord stored = settings.record;
        stored.sampleTimeSec = 2.5f;
        stored.startSamplingOnRun = c.startSamplingOnRun;
        // The settings go in as a file, so the 2.5 s must pass through loading. A sample timer of
        // 2500 ms then shows that the settings were loaded before the run began.
        files.files["/home/user/.config/quenvor/qvconfig.dat"] = encodeSettingsFile(stored);
        // Stale text that start-up has to wipe.
        std::strcpy(monitorState.slotDescriptions[2].manufacturerText, "left over");
        windows.quitCode = 0;
        EXPECT_EQ(runQuenvor(static_cast<int>(c.argv.size()), c.argv.data()), 0);
        // The faked message loop returns without destroying the window, so a started run is still
        // Running here.
        EXPECT_EQ(monitorState.runState, c.runs ? Running : Stopped);
        EXPECT_STREQ(monitorState.slotDescriptions[2].manufacturerText, "");
        // Start-up uses the switch up: the flag is false again even in the case with /R.
        EXPECT_FALSE(runSwitchGiven);
        EXPECT_EQ(windows.calls.front(), "create QUENVOR");
        EXPECT_EQ(windows.calls.back(), "loop");
        if (c.runs) {
            EXPECT_EQ(((windows.timers[{0x1000, TIMER_SAMPLE}])), 2500u) << "the loaded interval";
        }
        EXPECT_EQ(windows.titles[0x1000].rfind("Quenvor - [", 0), 0u);
    }
}

}  // namespace
