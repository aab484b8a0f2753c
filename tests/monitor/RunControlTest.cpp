/*
 * Exercises the life of a run through Start, Stop, Clear and the timer dispatch, along with the
 * sample interval and the battery descriptions that Start depends on. Each test loads the fake
 * driver, power status, clock and message box, calls the control function, then inspects
 * monitorState, the recorded window calls and the order of display calls. State carried from one
 * run to the next matters as much as what changes: history, run time text and some descriptions
 * must survive where the tests say so.
 */
#include "monitor/RunControl.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "monitor/SampleTick.h"
#include "support/EngineTest.h"

namespace {

using Level = BatteryInformationLevel;
using Interface = FakeBatteryDriver::Interface;

// Builds a battery whose missing parts stay unset in the fake: an empty name sets no text and an
// absent voltage sets no status. A voltage of 0 is different, as it is a status that was reported.
// The chemistry must point to at least four readable bytes.
Interface describedBattery(std::u16string_view manufacturer, std::u16string_view uniqueId,
                           const char* chemistry, std::optional<std::uint32_t> voltage) {
    Interface battery;
    if (!manufacturer.empty()) {
        battery.setText(Level::BatteryManufactureName, manufacturer);
    }
    if (!uniqueId.empty()) {
        battery.setText(Level::BatteryUniqueID, uniqueId);
    }
    BatteryInformation info{};
    info.FullChargedCapacity = 50000;
    // Copies exactly four bytes with no terminator, so "LION" fills the field completely and
    // readers must not treat it as a C string.
    std::memcpy(info.Chemistry, chemistry, 4);
    battery.setInformation(info);
    if (voltage) {
        battery.status = BatteryStatus{BATTERY_DISCHARGING, 40000, *voltage, -9000};
    }
    return battery;
}

class RunControlTest : public EngineTest {};

TEST_F(RunControlTest, SampleIntervalFromTheStoredFloat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // The product is cut off, not rounded, and needs more than float precision: 0.7f is slightly
    // under 0.7, so it gives 699.99 and then 699, where a float product would round to 700.
    // Results under 10 ms, negative values and NaN become 10, so 0.005f (5 ms) gives 10. Large
    // values stop at 0x7FFFFFFF.
    const std::pair<float, std::uint32_t> cases[] = {
        {10.0f, 10000},         {0.1f, 100},     {0.7f, 699},         {600.0f, 600000},
        {0.005f, 10},           {0.0f, 10},      {-5.0f, 10},         {nan, 10},
        {infinity, 0x7FFFFFFF}, {-infinity, 10}, {1e10f, 0x7FFFFFFF},
    };
    for (const auto& [seconds, ms] : cases) {
        EXPECT_EQ(sampleIntervalMs(seconds), ms) << seconds;
    }
}

TEST_F(RunControlTest, StartSwitchesButtonsTimersAndTakesTheFirstSample) {
    driver.interfaces = {describedBattery(u"SMP", u"SMP5B10", "LION", 16805)};
    power.status = {0, 1, 255, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    settings.record.sampleTimeSec = 0.7f;
    clock.nowMs = 123456;
    Start(window);
    EXPECT_TRUE(boxes.shown.empty());
    // The controls switch before any other display call, ahead of the first sample's refreshes.
    EXPECT_EQ(displayCalls.front(), "enableRunControls 4097 running");
    EXPECT_EQ((windows.timers[{window, TIMER_SAMPLE}]), 699u);
    EXPECT_EQ((windows.timers[{window, TIMER_CLOCK}]), 1000u);
    EXPECT_EQ(monitorState.runState, Running);
    EXPECT_EQ(monitorState.startPercent, 100) << "255 at Start counts as 100";
    EXPECT_EQ(monitorState.startClock, 123456);
    // Start takes this sample itself; no timer message has been dispatched yet.
    EXPECT_EQ(monitorState.sampleCount, 1);
    EXPECT_EQ(monitorState.history.historyNext, 1);
    ASSERT_TRUE(monitorState.runSlotSet);
    // Equals the capacity that describedBattery puts in the status, so the first sample's query
    // also sets the starting capacity.
    EXPECT_EQ(monitorState.runSlotSet->startCapacity[0], 40000u);
}

TEST_F(RunControlTest, NoBatteryQuestion) {
    struct Case {
        std::uint8_t flag;
        MessageAnswer answer;
        bool asked;
        bool runs;
    };
    // Only a flag of exactly 128 asks. Both 255 and 136 (128 | 8) contain that bit, yet they start
    // the run with no box, which is why their No answer has no effect.
    const Case cases[] = {
        {128, MessageAnswer::No, true, false},
        {128, MessageAnswer::Yes, true, true},
        {255, MessageAnswer::No, false, true},
        {128 | 8, MessageAnswer::No, false, true},  // an exact comparison, not a bit test
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so without this reset a box or a run from the previous case
        // would be counted in the next.
        reset();
        power.status.BatteryFlag = c.flag;
        boxes.answer = c.answer;
        Start(window);
        EXPECT_EQ(boxes.shown.size(), c.asked ? 1u : 0u) << int(c.flag);
        if (c.asked) {
            EXPECT_EQ(boxes.shown[0].text,
                      "No battery or UPS was detected for this computer\ndo you wish to continue "
                      "anyway ?\n");
            EXPECT_EQ(boxes.shown[0].caption, "No battery?");
            EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::YesNo);
            EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Question);
        }
        EXPECT_EQ(monitorState.runState, c.runs ? Running : Stopped);
        EXPECT_EQ(monitorState.runSlotSet != nullptr, c.runs);
        if (!c.runs) {
            // The question comes before any change, so answering No leaves the windows, samples
            // and history as they were.
            EXPECT_TRUE(windows.calls.empty()) << "no button or timer was touched";
            EXPECT_EQ(monitorState.sampleCount, 0);
            EXPECT_EQ(monitorState.history.historyNext, 0);
        }
    }
}

TEST_F(RunControlTest, StartDescribesTheSlotsWithAManufacturerName) {
    const std::u16string longName(30, u'\u00E9');  // 60 bytes of UTF-8
    // The slots cover, in order, a complete battery, one with no manufacturer, one with a long
    // name but no id, known chemistry or status, and one with a three-letter chemistry and zero
    // voltage.
    driver.interfaces = {
        describedBattery(u"LGC", u"LGC45N1153382", "LION", 16805),
        describedBattery(u"", u"ID-ONLY", "NiMH", 12000),
        describedBattery(longName, u"", "XXXX", std::nullopt),
        describedBattery(u"Zero", u"Z", "RAM\0", 0),
    };
    // Planted leftovers show which fields Start leaves alone. Slot 1 is skipped as a whole for
    // lack of a manufacturer, even though its battery offers an id, a chemistry and 12000 mV.
    std::strcpy(monitorState.slotDescriptions[1].manufacturerText, "Earlier run");
    monitorState.slotDescriptions[1].voltage = 11.1f;
    std::strcpy(monitorState.slotDescriptions[2].chemistryText, "Nickel Zinc");
    Start(window);

    const SlotDescription* d = monitorState.slotDescriptions;
    EXPECT_STREQ(d[0].uniqueIdText, "LGC45N1153382");
    EXPECT_STREQ(d[0].manufacturerText, "LGC");
    EXPECT_STREQ(d[0].chemistryText, "Lithium Ion");
    // Millivolts divided by 1000.
    EXPECT_FLOAT_EQ(d[0].voltage, 16.805f);

    EXPECT_STREQ(d[1].manufacturerText, "Earlier run") << "no manufacturer: left as it was";
    EXPECT_FLOAT_EQ(d[1].voltage, 11.1f);

    EXPECT_STREQ(d[2].uniqueIdText, "N/A");
    // Each character takes two bytes, so 24 of them fill 48. The 25th would end at byte 50, and
    // cutting at 49 would leave half a character.
    EXPECT_EQ(std::strlen(d[2].manufacturerText), 48u) << "cut before a character that "
                                                          "does not fit in 49 bytes";
    EXPECT_STREQ(d[2].chemistryText, "Nickel Zinc") << "no chemistry name: kept";
    // A failed request gives -1, which keeps it distinct from a battery that really reports 0.
    EXPECT_EQ(d[2].voltage, -1.0f) << "status request failed";

    EXPECT_STREQ(d[3].chemistryText, "Alkaline-Manganese");
    EXPECT_EQ(d[3].voltage, 0.0f) << "0 mV: no description for the log";
}

TEST_F(RunControlTest, RunTimeClock) {
    // Elapsed milliseconds are cut to whole seconds, so 999 still shows zero. 3725400 ms is 3725
    // seconds: 1 hour, 2 minutes and 5 seconds. Hours are not wrapped at a day and may take three
    // digits.
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {3725400, "01:02:05"},
        {360000000, "100:00:00"},
    };
    for (const auto& [elapsed, text] : cases) {
        monitorState.startClock = 1000;
        clock.nowMs = static_cast<std::int32_t>(1000 + elapsed);
        dispatchTimer(window, TIMER_CLOCK);
        EXPECT_STREQ(monitorState.runTimeText, text);
        EXPECT_EQ(displayCalls.back(), std::string("showRunTime 4097 ") + text);
    }
    // The difference is taken modulo 2^32: 0x1000 - 0xFFFFF000 is 0x2000, or 8192 ms, which shows
    // as 8 seconds. Comparing the two as signed or wider numbers would break across the wrap.
    monitorState.startClock = static_cast<std::int32_t>(0xFFFFF000u);  // the clock wraps
    clock.nowMs = 0x00001000;
    dispatchTimer(window, TIMER_CLOCK);
    EXPECT_STREQ(monitorState.runTimeText, "00:00:08");
}

TEST_F(RunControlTest, TimerDispatchByIdOnly) {
    beginRun(100, 0);
    dispatchTimer(window, TIMER_SAMPLE);
    EXPECT_EQ(monitorState.sampleCount, 1);
    displayCalls.clear();
    // An id with no handler is ignored, so the one display call expected below comes from
    // TIMER_MINI.
    dispatchTimer(window, 99);
    dispatchTimer(window, TIMER_MINI);
    EXPECT_EQ(monitorState.sampleCount, 1);
    EXPECT_EQ(displayCalls, std::vector<std::string>{"repaintMiniMonitor 4097"})
        << "neither a sample nor the clock";
}

TEST_F(RunControlTest, StopAndStartAgainKeepTheHistory) {
    driver.interfaces = {describedBattery(u"SMP", u"A", "LION", 12000)};
    Start(window);
    clock.nowMs = 5000;
    dispatchTimer(window, TIMER_CLOCK);
    Stop(window);
    EXPECT_TRUE(windows.timers.empty());
    EXPECT_EQ(monitorState.runState, Stopped);
    EXPECT_EQ(monitorState.runSlotSet, nullptr);
    EXPECT_EQ(displayCalls.back(), "enableRunControls 4097 stopped");
    EXPECT_STREQ(monitorState.runTimeText, "00:00:05") << "the last run time stays";

    driver.interfaces = {describedBattery(u"LGC", u"B", "LION", 12000)};
    Start(window);
    EXPECT_STREQ(monitorState.slotDescriptions[0].manufacturerText, "LGC");
    // One sample from each Start; the clock message in between adds none, and neither Stop nor the
    // second Start empties the ring.
    EXPECT_EQ(monitorState.history.historyNext, 2) << "both runs' samples are in the ring";
    EXPECT_STREQ(monitorState.runTimeText, "00:00:05") << "until the first clock tick";
}

TEST_F(RunControlTest, StopWithoutARunIsHarmless) {
    Stop(window);
    EXPECT_EQ(monitorState.runState, Stopped);
    // Stop does not test for a run first: the panel is refreshed and the controls are set to
    // stopped either way.
    EXPECT_EQ(displayCalls, (std::vector<std::string>{"refreshStatusPanel 4097",
                                                      "enableRunControls 4097 stopped"}));
}

TEST_F(RunControlTest, ClearEmptiesTheRingAndBlanksTheEstimates) {
    beginRun(100, 0);
    power.status = {0, 1, 50, 0, 7200, 0xFFFFFFFFu};
    sampleTick(window);
    sampleTick(window);
    // Ends the run by hand instead of through Stop, so the effects checked below belong to Clear
    // alone.
    monitorState.runSlotSet.reset();
    monitorState.runState = Stopped;
    // Saved after two ticks so that the value can be shown to outlast Clear, unlike the rate,
    // which returns to 0.
    const float totalLife = monitorState.totalLifeHours;
    windows.calls.clear();
    Clear(window);
    // Every entry must be -1, not 0, because 0 is a percentage a battery can really have.
    for (int i = 0; i < SampleHistory::capacity; ++i) {
        ASSERT_EQ(monitorState.history.historyPercent[i], -1);
    }
    EXPECT_EQ(monitorState.history.historyNext, 0);
    EXPECT_EQ(monitorState.sampleCount, 0);
    EXPECT_EQ(monitorState.ratePercentPerSec, 0.0f);
    EXPECT_EQ(monitorState.totalLifeHours, totalLife) << "kept until the next tick";
    EXPECT_STREQ(monitorState.runTimeText, "N/A");
    // The status fields checked here have all their bits set, which the system uses for an unknown
    // power source and an unknown life time, so the panel has no old reading to show.
    EXPECT_EQ(powerStatus.ACLineStatus, 255);
    EXPECT_EQ(powerStatus.Reserved1, 255);
    EXPECT_EQ(powerStatus.BatteryLifeTime, 0xFFFFFFFFu);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"invalidate erase"});
    EXPECT_EQ(displayCalls.back(), "refreshStatusPanel 4097");
}

}  // namespace
