/*
 * Checks the texts of the status panel: a test writes values into the global powerStatus or
 * monitorState, calls refreshStatusPanel, and reads the control texts and the window title back
 * from the faked window layer. Table rows need no reset between them, since each overwrites the
 * fields it tests and the refresh writes the texts anew. The last test covers the comparison box,
 * which affects the chart rather than the panel.
 */
#include "app/StatusPanel.h"

#include <cmath>

#include "app/MainWindow.h"
#include "resources/MainWindowIds.h"
#include "support/EngineTest.h"

namespace {

class StatusPanelTest : public EngineTest {
  protected:
    StatusPanelTest() { displayUnderTest = windowLayerDisplayHooks(); }

    std::string field(int id) { return windows.texts[{window, id}]; }
};

TEST_F(StatusPanelTest, ClearedStateAtProgramStart) {
    refreshStatusPanel(window);
    for (int id : {ID_POWER_SOURCE, ID_BATTERY_STATUS, ID_LIFE_PERCENT, ID_TIME_REMAINING,
                   ID_TOTAL_TIME, ID_DISCHARGE_RATE, ID_RUN_TIME}) {
        EXPECT_EQ(field(id), "N/A") << id;
    }
    EXPECT_EQ(field(ID_RUN_STATE), "Stopped");
    EXPECT_EQ(field(ID_SAMPLE_COUNT), "0");
    EXPECT_EQ(windows.titles[window], "Quenvor - [Stopped]");
}

// On battery the title prints the percent byte as it is, so 255 appears there as 255%, while the
// panel's own percent field turns values above 100 into N/A.
TEST_F(StatusPanelTest, PowerSourceAndTitle) {
    const struct {
        std::uint8_t ac;
        std::uint8_t percent;
        const char* source;
        const char* title;
    } cases[] = {
        {0, 57, "Bat", "Quenvor - [57% Charge]"}, {0, 255, "Bat", "Quenvor - [255% Charge]"},
        {1, 57, "A/C", "Quenvor - [A/C Power]"},  {2, 57, "N/A", "Quenvor - [Stopped]"},
        {255, 57, "N/A", "Quenvor - [Stopped]"},
    };
    for (const auto& c : cases) {
        powerStatus.ACLineStatus = c.ac;
        powerStatus.BatteryLifePercent = c.percent;
        refreshStatusPanel(window);
        EXPECT_EQ(field(ID_POWER_SOURCE), c.source);
        EXPECT_EQ(windows.titles[window], c.title);
        EXPECT_STREQ(windowTitleText(), c.title);
    }
}

// The byte is compared whole, not bit by bit: 9 is 8 + 1, but it equals none of the named values
// and so reads Normal.
TEST_F(StatusPanelTest, BatteryStatusByTheWholeByte) {
    const std::pair<std::uint8_t, const char*> cases[] = {
        {1, "Full"},     {2, "Low"},    {4, "Crit"},     {8, "Charging"},
        {128, "No Bat"}, {255, "N/A"},  {0, "Normal"},   {9, "Normal"},
        {10, "Normal"},  {6, "Normal"}, {129, "Normal"},
    };
    for (const auto& [flag, text] : cases) {
        powerStatus.BatteryFlag = flag;
        refreshStatusPanel(window);
        EXPECT_EQ(field(ID_BATTERY_STATUS), text) << int(flag);
    }
}

TEST_F(StatusPanelTest, NumbersAndTimes) {
    const std::pair<std::uint8_t, const char*> percents[] = {
        {0, "0"}, {57, "57"}, {100, "100"}, {101, "N/A"}, {255, "N/A"}};
    for (const auto& [percent, text] : percents) {
        powerStatus.BatteryLifePercent = percent;
        refreshStatusPanel(window);
        EXPECT_EQ(field(ID_LIFE_PERCENT), text);
    }
    // 3725 = 1 x 3600 + 2 x 60 + 5. Hours may take more than two digits, and 4294960000 is the
    // first value shown as N/A; one second less still prints as a time.
    const std::pair<std::uint32_t, const char*> times[] = {
        {0, "00:00:00"},       {3725, "01:02:05"},
        {360000, "100:00:00"}, {4294959999u, "1193044:26:39"},
        {4294960000u, "N/A"},  {0xFFFFFFFFu, "N/A"},
    };
    for (const auto& [seconds, text] : times) {
        powerStatus.BatteryLifeTime = seconds;
        powerStatus.BatteryFullLifeTime = seconds;
        refreshStatusPanel(window);
        EXPECT_EQ(field(ID_TIME_REMAINING), text);
        EXPECT_EQ(field(ID_TOTAL_TIME), text);
    }
    // Hours must be above 0 to be shown; NaN is above nothing, so it ends as N/A too.
    const std::pair<float, const char*> rates[] = {
        {3.25f, "3.25h"}, {3.5f, "3.50h"}, {0.0f, "N/A"}, {-1.0f, "N/A"}, {std::nanf(""), "N/A"}};
    for (const auto& [hours, text] : rates) {
        monitorState.totalLifeHours = hours;
        refreshStatusPanel(window);
        EXPECT_EQ(field(ID_DISCHARGE_RATE), text);
    }
}

TEST_F(StatusPanelTest, RunStateSamplesAndRunTime) {
    // RunState{0} is neither of the two named states and must still get a text.
    const std::pair<RunState, const char*> states[] = {
        {Running, "Running"}, {Stopped, "Stopped"}, {RunState{0}, "Invalid status"}};
    for (const auto& [state, text] : states) {
        monitorState.runState = state;
        refreshStatusPanel(window);
        EXPECT_EQ(field(ID_RUN_STATE), text);
    }
    // The count is printed signed, and the run time is taken from runTimeText as it stands.
    monitorState.sampleCount = -3;
    std::strcpy(monitorState.runTimeText, "01:02:05");
    refreshStatusPanel(window);
    EXPECT_EQ(field(ID_SAMPLE_COUNT), "-3");
    EXPECT_EQ(field(ID_RUN_TIME), "01:02:05");
}

TEST_F(StatusPanelTest, ComparisonSelectionRepaints) {
    // Row 0, None, comes second: going back to it must repaint with erasing as well, or the old
    // comparison line would stay on the chart.
    for (const int row : {4, 0}) {
        windows.comboSelected[{window, ID_COMPARISON}] = row;
        const int before = windows.invalidations;
        selectComparisonRate(window);
        EXPECT_EQ(monitorState.comparisonIndex, row);
        EXPECT_EQ(windows.invalidations, before + 1);
        EXPECT_EQ(windows.calls.back(), "invalidate erase");
    }
}

}  // namespace
