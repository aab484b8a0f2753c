/*
 * Drives the mini monitor, the small window of battery bars, entirely on fakes. A test sets
 * settings and power state, starts a run with run(), opens the window with open(), then sends it
 * messages and looks at the recorded popup, canvas calls, timers and message boxes. The code under
 * test keeps its state in globals such as miniWindow, barFlashPhase and powerStatus, so loops over
 * cases call reset() and then resetMini() before each one. Settings that shape the window have to
 * be in place before open().
 */
#include "mini/MiniMonitor.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/MainWindow.h"
#include "mini/MiniBars.h"
#include "mini/MiniMonitorState.h"
#include "monitor/RunControl.h"
#include "support/EngineTest.h"

namespace {

using Interface = FakeBatteryDriver::Interface;
using Call = RecordingCanvas::Call;

// The charge fill is green when the AC line is online and red for the other line values tested;
// black is the frame and the dark half of a blink.
constexpr Rgb green{0, 255, 0};
constexpr Rgb red{255, 0, 0};
constexpr Rgb black{0, 0, 0};

// A battery whose charge is capacity / 1000 of a full one, discharging at 15453 mW.
Interface battery(std::uint32_t capacity, std::uint32_t capabilities = BATTERY_SYSTEM_BATTERY) {
    // With a full charge of 1000, a capacity of 579 is 57.9 %, which lets the tests tell
    // truncation from rounding.
    Interface interface;
    interface.setText(BatteryInformationLevel::BatteryManufactureName, u"LGC");
    // 3725 seconds are 1 h, 2 min and 5 s, the 01:02:05 in the tooltips.
    interface.setValue(BatteryInformationLevel::BatteryEstimatedTime, 3725);
    BatteryInformation info{};
    info.Capabilities = capabilities;
    info.FullChargedCapacity = 1000;
    interface.setInformation(info);
    // The tooltips show 11558 as 11.56 Volts and the rate of -15453 without its sign.
    interface.status = BatteryStatus{BATTERY_DISCHARGING, capacity, 11558, -15453};
    return interface;
}

// A bay that is present but whose tag request fails. It keeps its slot number, so the slots after
// it are not renumbered, but it gets no bar.
Interface emptyBay() {
    Interface interface;
    interface.tagFails = true;
    return interface;
}

// The mini monitor on fakes: the main window is window, the run's set is made from
// driver.interfaces by run().
class MiniMonitorTest : public EngineTest {
  protected:
    // Set in the constructor, which runs before SetUp(), so the display hooks are already chosen
    // when EngineTest::SetUp() runs.
    MiniMonitorTest() { displayUnderTest = windowLayerDisplayHooks(); }

    void SetUp() override {
        EngineTest::SetUp();
        resetMini();
    }

    // Puts the mini monitor's globals back to their starting values. They outlive a test's fixture
    // object, so without this a bar could begin a test in the middle of its blink.
    void resetMini() {
        mainWindow = window;
        // Messages the fake window system delivers to the main window go to the real
        // mainWindowProc.
        windows.procedures[window] = mainWindowProc;
        miniWindow = noWindow;
        std::memset(barFlashing, 0, sizeof barFlashing);
        std::memset(barFlashPhase, 0, sizeof barFlashPhase);
        dragActive = 0;
        dragOffset = Point{0, 0};
        // Both the fake's power status and the program's own copy start on battery. A test that
        // wants another line value sets powerStatus after this call.
        power.status.ACLineStatus = AC_LINE_OFFLINE;
        powerStatus.ACLineStatus = AC_LINE_OFFLINE;
    }

    // Comes before open(), which is refused while no run is on. Tests can still change
    // driver.interfaces afterwards, and the next paint's query sees the change.
    void run(std::vector<Interface> interfaces) {
        driver.interfaces = std::move(interfaces);
        beginRun(100, 0);
    }

    // Opens the mini monitor as a double click on the main window does; its handle.
    WindowHandle open() {
        // The handle is noWindow when the request was refused or the window could not be created,
        // so callers check it before they use popup().
        mainWindowProc(window, WindowMessage{MessageKind::DoubleClick});
        return miniWindow;
    }

    // at() throws for an unknown handle, so a window that did not open fails the test instead of
    // adding an empty entry.
    FakeWindowSystem::Popup& popup(WindowHandle handle) { return windows.popups.at(handle); }

    // Needs a window that has painted at least once; creation itself paints, so a window just
    // opened will do. After a further paint, call it again to get the new one.
    const std::vector<Call>& lastPaint(WindowHandle handle) { return popup(handle).paints.back(); }

    // Keeps the calls in the order they were drawn, so index 0 is the top bar's.
    static std::vector<Call> only(const std::vector<Call>& calls, const std::string& op) {
        std::vector<Call> out;
        for (const Call& call : calls) {
            if (call.op == op) {
                out.push_back(call);
            }
        }
        return out;
    }

    // The charge fills of a paint: every fill but the background's.
    static std::vector<Call> fills(const std::vector<Call>& calls) {
        // The background is the first fill of a paint, so dropping the first leaves the bars from
        // top to bottom. The paint must hold at least one fill, as erasing from an empty vector is
        // undefined.
        std::vector<Call> all = only(calls, "fill");
        all.erase(all.begin());
        return all;
    }

    // Asks for a tooltip as the system would: the window answers by storing a text pointer through
    // tipText. The id is the slot's index, not the bar's position, and "(none)" means that nothing
    // was stored.
    std::string tip(WindowHandle handle, int toolId) {
        const char* text = nullptr;
        WindowMessage message{MessageKind::TooltipText, toolId};
        message.tipText = &text;
        windows.send(handle, message);
        return text == nullptr ? std::string("(none)") : std::string(text);
    }
};

TEST_F(MiniMonitorTest, RefusesWithoutARunOrWithoutBatteries) {
    mainWindowProc(window, WindowMessage{MessageKind::DoubleClick});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Quenvor must be running before switching to mini Quenvor..\nPlease click "
              "\"Start\" or run Quenvor with the command line parameter /r before using this "
              "feature");
    EXPECT_EQ(boxes.shown[0].caption, "Quenvor not running");
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(boxes.shown[0].owner, window);

    // An empty bay alone lets the run start but gives no battery, which leads to the second
    // refusal.
    run({emptyBay()});
    mainWindowProc(window, WindowMessage{MessageKind::DoubleClick});
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text,
              "No batteries have been detected, cannot switch to mini Quenvor");
    EXPECT_EQ(boxes.shown[1].caption, "No batteries detected");

    EXPECT_TRUE(windows.popups.empty());
    // count() instead of [], which would add an entry. No entry means that the main window was
    // neither shown nor hidden.
    EXPECT_EQ(windows.visible.count(window), 0u) << "the main window stays as it was";
}

TEST_F(MiniMonitorTest, OneBatteryOpensA119By18WindowInPlaceOfTheMainWindow) {
    // An on-screen position, so the window opens there unchanged.
    settings.record.miniX = 40;
    settings.record.miniY = 60;
    run({battery(579)});
    const WindowHandle mini = open();
    ASSERT_NE(mini, noWindow);
    const FakeWindowSystem::Popup& made = popup(mini);
    EXPECT_STREQ(made.style.title, "Quenvor");
    // The width of 119 is fixed; the height is 18 for each bar.
    EXPECT_EQ((std::vector<int>{made.style.x, made.style.y, made.style.width, made.style.height}),
              (std::vector<int>{40, 60, 119, 18}));
    EXPECT_EQ(made.owner, window);
    EXPECT_TRUE(made.style.topmost) << "miniAlwaysOnTop is 1 by default";
    EXPECT_TRUE(made.style.layered);
    EXPECT_TRUE(made.layeredSet);
    EXPECT_EQ(made.colourKey, (Rgb{255, 255, 255}));
    EXPECT_EQ(made.alpha, 190);
    EXPECT_EQ((windows.timers[{mini, TIMER_MINI}]), 500u);
    // The main window is hidden, not destroyed, and stays the owner of the mini window.
    EXPECT_FALSE(windows.visible[window]);
    EXPECT_TRUE(windows.visible[mini]);

    ASSERT_EQ(made.tools.size(), 1u);
    EXPECT_EQ(made.tools[0].first, 0);
    const Rect tool = made.tools[0].second;
    EXPECT_EQ((std::vector<int>{tool.left, tool.top, tool.right, tool.bottom}),
              (std::vector<int>{0, 1, 118, 16}))
        << "rows 1 to 15";

    const std::vector<Call>& paint = lastPaint(mini);
    ASSERT_FALSE(paint.empty());
    EXPECT_EQ(paint[0].op, "fill");
    EXPECT_EQ((std::vector<int>{paint[0].x0, paint[0].y0, paint[0].x1, paint[0].y1}),
              (std::vector<int>{0, 0, 119, 18}))
        << "the whole window in the window colour first";
    const std::vector<Call> icons = only(paint, "icon");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].text, "SMALLSLOT1");
    EXPECT_EQ(icons[0].x0, 0);
    EXPECT_EQ(icons[0].y0, 1) << "rows 1 to 16";
    const std::vector<Call> frames = only(paint, "rectangle");
    ASSERT_EQ(frames.size(), 1u);
    // Right and bottom are exclusive, so inside the border of one pixel lie columns 17 to 116: 100
    // columns, one for each percent.
    EXPECT_EQ((std::vector<int>{frames[0].x0, frames[0].y0, frames[0].x1, frames[0].y1}),
              (std::vector<int>{16, 4, 118, 16}))
        << "rows 4 to 15";
    // The frame's inside is black, so the part of the bar that is not charged shows black.
    EXPECT_EQ(frames[0].brush.colour, black);
    EXPECT_EQ(frames[0].pen, (Pen{PenStyle::Solid, 1, black}));
    const std::vector<Call> bar = fills(paint);
    ASSERT_EQ(bar.size(), 1u);
    // The fill starts at 17 and 57.9 is cut to 57, so it ends before column 74.
    EXPECT_EQ((std::vector<int>{bar[0].x0, bar[0].y0, bar[0].x1, bar[0].y1}),
              (std::vector<int>{17, 5, 74, 15}))
        << "57.9 % fills 57 pixels";
    // Nine marks at 28, 38 and so on to 108 divide the bar into tenths.
    const std::vector<Call> ticks = only(paint, "line");
    ASSERT_EQ(ticks.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ((std::vector<int>{ticks[i].x0, ticks[i].y0, ticks[i].x1, ticks[i].y1}),
                  (std::vector<int>{28 + 10 * i, 5, 28 + 10 * i, 16}))
            << "rows 5 to 15, the end point left out";
        EXPECT_EQ(ticks[i].pen, (Pen{PenStyle::Solid, 1, black}));
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(MiniMonitorTest, BarsFollowTheSlotsThatReportAStatus) {
    // toolIds are slot indexes and toolTops the upper edges of the tooltip areas; fillWidths are
    // in pixels, from the top bar down.
    struct Case {
        const char* situation;
        std::vector<Interface> interfaces;
        int height;
        std::vector<int> toolIds;
        std::vector<int> toolTops;
        std::vector<int> fillWidths;
    };
    // A bar is 18 high, so two make 36 and four make 72. The first tool starts at 1 and tool k
    // after it at 18 * k + 5: 23, 41, 59. An empty slot 1 leaves the ids 0 and 2 but no gap
    // between the bars.
    const Case cases[] = {
        {"two_batteries", {battery(500), battery(750)}, 36, {0, 1}, {1, 23}, {50, 75}},
        {"slot_1_empty_between_two",
         {battery(500), emptyBay(), battery(750)},
         36,
         {0, 2},
         {1, 23},
         {50, 75}},
        {"four_batteries",
         {battery(100), battery(200), battery(300), battery(400)},
         72,
         {0, 1, 2, 3},
         {1, 23, 41, 59},
         {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // reset() first, then resetMini(), the same order as in SetUp().
        reset();
        resetMini();
        run(c.interfaces);
        const WindowHandle mini = open();
        ASSERT_NE(mini, noWindow);
        EXPECT_EQ(popup(mini).style.height, c.height);
        std::vector<int> ids, tops;
        for (const auto& [id, rect] : popup(mini).tools) {
            ids.push_back(id);
            tops.push_back(rect.top);
            EXPECT_EQ(rect.bottom, rect.top + 15);
            EXPECT_EQ(rect.right, 118);
        }
        EXPECT_EQ(ids, c.toolIds);
        EXPECT_EQ(tops, c.toolTops);
        const std::vector<Call>& paint = lastPaint(mini);
        std::vector<int> widths;
        for (const Call& fill : fills(paint)) {
            widths.push_back(fill.x1 - fill.x0);
        }
        EXPECT_EQ(widths, c.fillWidths);
        const std::vector<Call> icons = only(paint, "icon");
        for (std::size_t k = 0; k < icons.size(); ++k) {
            // Icons count bars, not slots: with slot 1 empty, the battery in slot 2 still gets
            // SMALLSLOT2, because it is the second bar.
            EXPECT_EQ(icons[k].text, "SMALLSLOT" + std::to_string(k + 1))
                << "numbered from the top";
            EXPECT_EQ(icons[k].y0, 18 * static_cast<int>(k) + 1);
        }
        EXPECT_EQ(icons.size(), c.fillWidths.size());
    }
}

TEST_F(MiniMonitorTest, ChargeFillWidths) {
    struct Case {
        const char* situation;
        float percent;
        int pixels;
    };
    // One pixel for each whole percent, held between 0 and 102. The upper limit is the window's
    // width of 119 less the fill's start at 17.
    const Case cases[] = {
        {"below_one_percent_is_an_empty_frame", 0.6f, 0},
        {"truncated_not_rounded", 57.9f, 57},
        {"full", 100.0f, 100},
        {"above_full_reaches_the_windows_edge", 150.0f, 102},
        {"negative", -3.0f, 0},
        {"not_a_number", std::numeric_limits<float>::quiet_NaN(), 0},
        {"infinite", std::numeric_limits<float>::infinity(), 102},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(miniFillPixels(c.percent), c.pixels) << c.situation;
    }
    // Values outside the range of int end at its limits, as a plain conversion of them would be
    // undefined. Inside the range the fraction is cut towards zero, so -57.9 gives -57 and not
    // -58.
    EXPECT_EQ(miniWholePercent(-std::numeric_limits<float>::infinity()), INT_MIN);
    EXPECT_EQ(miniWholePercent(3e9f), INT_MAX);
    EXPECT_EQ(miniWholePercent(-57.9f), -57);
}

TEST_F(MiniMonitorTest, OverfullBatteryFillsPastTheFrameUpToTheEdge) {
    // 1500 of 1000 is 150 %, held to 102 pixels: 17 + 102 is 119, one column past the frame's
    // right edge at 118.
    run({battery(1500)});
    const std::vector<Call> bar = fills(lastPaint(open()));
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(bar[0].x1, 119);
}

TEST_F(MiniMonitorTest, StoredPositionIsClampedToTheScreenAndWrittenBack) {
    struct Case {
        const char* situation;
        std::int32_t x, y;
        int batteries;
        std::int32_t openedX, openedY;
    };
    // The fake screen is 1024 by 768. What counts is the window's upper left corner: off the
    // screen, it is moved so that the whole window fits, 1024 - 119 = 905 across and 768 - 36 =
    // 732 down for two bars. A corner on the screen stays, even at 1023, 767. Each axis is handled
    // for itself.
    const Case cases[] = {
        {"on_screen", 300, 200, 1, 300, 200},
        {"far_right", 5000, 10, 1, 905, 10},
        {"left_of_the_screen", -30, 10, 1, 0, 10},
        {"below_with_two_batteries", 10, 768, 2, 10, 732},
        {"above", 10, -1, 2, 10, 0},
        {"corner_on_screen_stays_though_the_rest_is_off", 1023, 767, 2, 1023, 767},
        {"most_negative", INT32_MIN, INT32_MIN, 1, 0, 0},
        {"most_positive", INT32_MAX, INT32_MAX, 1, 905, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        reset();
        resetMini();
        // Stored before the window opens, since the position is read at that moment.
        settings.record.miniX = c.x;
        settings.record.miniY = c.y;
        run(c.batteries == 1 ? std::vector<Interface>{battery(500)}
                             : std::vector<Interface>{battery(500), battery(500)});
        const WindowHandle mini = open();
        ASSERT_NE(mini, noWindow);
        EXPECT_EQ(popup(mini).style.x, c.openedX);
        EXPECT_EQ(popup(mini).style.y, c.openedY);
        // The corrected position replaces the stored one on opening, before any drag or close.
        EXPECT_EQ(settings.record.miniX, c.openedX);
        EXPECT_EQ(settings.record.miniY, c.openedY);
    }
}

TEST_F(MiniMonitorTest, WindowKindFollowsTheSettingsAndTheSystem) {
    struct Case {
        const char* situation;
        std::uint8_t alwaysOnTop;
        std::uint16_t alpha;
        int platform;
        bool topmost;
        bool layered;
        std::uint8_t opacity;
    };
    // On top needs exactly 1; 2 counts as off. Only the low byte of the 16-bit alpha is used, so
    // 0x1A0 becomes 0xA0. Without layering no opacity is set, and the fake's stays 0.
    const Case cases[] = {
        {"defaults", 1, 190, PLATFORM_WIN32_NT, true, true, 190},
        {"not_on_top", 0, 190, PLATFORM_WIN32_NT, false, true, 190},
        {"on_top_only_for_exactly_1", 2, 190, PLATFORM_WIN32_NT, false, true, 190},
        {"alpha_above_255_uses_its_low_byte", 1, 0x1A0, PLATFORM_WIN32_NT, true, true, 0xA0},
        {"opaque", 1, 255, PLATFORM_WIN32_NT, true, true, 255},
        {"no_layering_on_the_9x_family", 1, 190, PLATFORM_WIN32_WINDOWS, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        reset();
        resetMini();
        settings.record.miniAlwaysOnTop = c.alwaysOnTop;
        settings.record.miniAlpha = c.alpha;
        // The platform is chosen before the run starts and the window opens, since the layered
        // style is decided by then.
        version.version.platformId = c.platform;
        run({battery(500)});
        const FakeWindowSystem::Popup& made = popup(open());
        EXPECT_EQ(made.style.topmost, c.topmost);
        EXPECT_EQ(made.style.layered, c.layered);
        EXPECT_EQ(made.layeredSet, c.layered);
        EXPECT_EQ(made.alpha, c.opacity);
    }
}

TEST_F(MiniMonitorTest, FillColourFollowsTheACLineForEveryBar) {
    // Only the online value gives green. Unknown, and a value with no name such as 7, are drawn
    // like battery power.
    const std::pair<std::uint8_t, Rgb> cases[] = {
        {AC_LINE_ONLINE, green}, {AC_LINE_OFFLINE, red}, {AC_LINE_UNKNOWN, red}, {7, red}};
    for (const auto& [line, colour] : cases) {
        reset();
        resetMini();
        // After resetMini(), which sets the line to offline.
        powerStatus.ACLineStatus = line;
        run({battery(500), battery(900)});
        const std::vector<Call> bar = fills(lastPaint(open()));
        ASSERT_EQ(bar.size(), 2u);
        EXPECT_EQ(bar[0].brush.colour, colour) << int(line);
        EXPECT_EQ(bar[1].brush.colour, colour) << int(line);
    }
}

TEST_F(MiniMonitorTest, BarBelowTheThresholdBlinksFromTheNextPaintOn) {
    settings.record.flashThresholdPercent = 10;
    // The threshold itself does not blink: 9.5 is below 10, while 100 of 1000 is exactly 10.
    run({battery(95), battery(100)});  // 9.5 % and exactly 10 %
    // The creation paint marks bar 0 as flashing. The blink starts with the next paint, which
    // still shows the line's colour; the one after it is black.
    const WindowHandle mini = open();  // paints at creation
    std::vector<std::pair<Rgb, Rgb>> shown;
    for (int i = 0; i < 4; ++i) {
        // Each paint advances the blink by one step, so four paints show two full rounds.
        miniWindowProc(mini, WindowMessage{MessageKind::Paint});
        const std::vector<Call> bar = fills(lastPaint(mini));
        ASSERT_EQ(bar.size(), 2u);
        shown.emplace_back(bar[0].brush.colour, bar[1].brush.colour);
    }
    const std::vector<std::pair<Rgb, Rgb>> expected = {
        {red, red}, {black, red}, {red, red}, {black, red}};
    EXPECT_EQ(shown, expected) << "9.5 blinks, 10 does not";
    EXPECT_EQ(barFlashing[0], 1);
    EXPECT_EQ(barFlashing[1], 0);
    EXPECT_EQ(barFlashPhase[1], 0) << "a steady bar leaves its phase alone";
}

TEST_F(MiniMonitorTest, BlinkContinuesAcrossCloseAndReopen) {
    settings.record.flashThresholdPercent = 10;
    run({battery(50)});
    WindowHandle mini = open();  // creation paints: the bar is found below the threshold
    miniWindowProc(mini, WindowMessage{MessageKind::Paint});  // its colour; phase 1
    // A double click on the mini window closes it, but leaves barFlashing and barFlashPhase as
    // they are.
    windows.send(mini, WindowMessage{MessageKind::DoubleClick});
    EXPECT_EQ(miniWindow, noWindow);
    EXPECT_EQ(barFlashPhase[0], 1);
    // Phase 1 from the paint before closing is used up here, so the new window starts black
    // instead of red.
    mini = open();  // the creation paint shows the dark half
    EXPECT_EQ(fills(lastPaint(mini))[0].brush.colour, black);
}

TEST_F(MiniMonitorTest, TimerRepaintsThroughTheTimerDispatch) {
    run({battery(500)});
    const WindowHandle mini = open();
    // Both counts are taken after opening, because creation has already painted and queried.
    const std::size_t paints = popup(mini).paints.size();
    const int queries = power.reads;
    windows.send(mini, WindowMessage{MessageKind::Timer, TIMER_MINI});
    EXPECT_EQ(popup(mini).paints.size(), paints + 1);
    EXPECT_EQ(power.reads, queries + 1) << "every paint queries the batteries";
}

TEST_F(MiniMonitorTest, BatteryThatStopsReportingLeavesAGapAtTheBottom) {
    run({battery(500), battery(750)});
    const WindowHandle mini = open();
    // The interface stays in the driver, but the next query gets no status from it, and so no bar.
    driver.interfaces[0].status.reset();  // its status request fails from now on
    miniWindowProc(mini, WindowMessage{MessageKind::Paint});
    const std::vector<Call>& paint = lastPaint(mini);
    const std::vector<Call> icons = only(paint, "icon");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].text, "SMALLSLOT1");
    EXPECT_EQ(icons[0].y0, 1) << "the bar below moves up";
    ASSERT_EQ(fills(paint).size(), 1u);
    // 75 pixels show that the bar now at the top is the second battery's, although its icon is
    // SMALLSLOT1.
    EXPECT_EQ(fills(paint)[0].x1 - fills(paint)[0].x0, 75);
    EXPECT_EQ(only(paint, "fill")[0].y1, 36) << "the window keeps its height";
    EXPECT_EQ(popup(mini).tools.size(), 2u) << "and its tools";

    // The new battery gets a bar at the next paint, in the place left free. Height and tools were
    // fixed when the window was made, so they do not follow.
    driver.interfaces.push_back(battery(300));  // a battery that appears later
    miniWindowProc(mini, WindowMessage{MessageKind::Paint});
    EXPECT_EQ(only(lastPaint(mini), "icon").size(), 2u);
    EXPECT_EQ(popup(mini).style.height, 36);
    EXPECT_EQ(popup(mini).tools.size(), 2u);
}

TEST_F(MiniMonitorTest, TooltipTexts) {
    struct Case {
        const char* situation;
        std::uint8_t acLine;
        Interface battery;
        std::string text;
    };
    Interface unknownTime = battery(579);
    // The battery answers, but with the value for an unknown time. noTime below does not answer at
    // all; both are shown as N/A.
    unknownTime.setValue(BatteryInformationLevel::BatteryEstimatedTime, BATTERY_UNKNOWN_TIME);
    Interface noTime = battery(579);
    noTime.answers.erase(BatteryInformationLevel::BatteryEstimatedTime);
    Interface unknownVoltageAndRate = battery(579);
    unknownVoltageAndRate.status->Voltage = BATTERY_UNKNOWN_VOLTAGE;
    unknownVoltageAndRate.status->Rate = BATTERY_UNKNOWN_RATE;
    Interface charging = battery(579);
    // Only the rate changes: the state still says BATTERY_DISCHARGING, so the word "charging" in
    // the expected text does not come from that flag.
    charging.status->Rate = 20000;
    Interface longTime = battery(579);
    // 360000 seconds are 100 hours, more than the two digits that hours are padded to.
    longTime.setValue(BatteryInformationLevel::BatteryEstimatedTime, 360000);
    // The percent is cut (57.9 to 57) and the voltage rounded (11.558 to 11.56). Relative
    // capacities change the unit to Units/h, and an unknown rate loses its unit along with its
    // number.
    const Case cases[] = {
        {"on_battery", AC_LINE_OFFLINE, battery(579),
         "%57 - 01:02:05 remaining \n11.56 Volts - 15453 mW discharge rate \n"
         "Double click to return to main window"},
        {"remaining_time_unknown", AC_LINE_OFFLINE, unknownTime,
         "%57 - N/A remaining \n11.56 Volts - 15453 mW discharge rate \n"
         "Double click to return to main window"},
        {"remaining_time_not_reported", AC_LINE_OFFLINE, noTime,
         "%57 - N/A remaining \n11.56 Volts - 15453 mW discharge rate \n"
         "Double click to return to main window"},
        {"hours_take_the_digits_they_need", AC_LINE_OFFLINE, longTime,
         "%57 - 100:00:00 remaining \n11.56 Volts - 15453 mW discharge rate \n"
         "Double click to return to main window"},
        {"relative_capacities", AC_LINE_OFFLINE, battery(579, BATTERY_CAPACITY_RELATIVE),
         "%57 - 01:02:05 remaining \n11.56 Volts - 15453 Units/h discharge rate \n"
         "Double click to return to main window"},
        {"voltage_and_rate_unknown", AC_LINE_OFFLINE, unknownVoltageAndRate,
         "%57 - 01:02:05 remaining \nN/A Volts - N/A discharge rate \n"
         "Double click to return to main window"},
        {"on_ac_power", AC_LINE_ONLINE, charging,
         "%57 - charging \n11.56 Volts - 20000 mW charge rate \n"
         "Double click to return to main window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        reset();
        resetMini();
        // Set after resetMini() and before the run, so the case's line value is in force when the
        // tooltip is made.
        powerStatus.ACLineStatus = c.acLine;
        run({c.battery});
        const WindowHandle mini = open();
        EXPECT_EQ(tip(mini, 0), c.text);
        EXPECT_EQ(popup(mini).tipMaxWidth, 200);
    }
}

TEST_F(MiniMonitorTest, TooltipOfTheSecondBarNamesItsSlot) {
    run({battery(500), emptyBay(), battery(850)});
    const WindowHandle mini = open();
    // Tool ids are slot indexes, so the second bar, in slot 2, answers to 2.
    EXPECT_EQ(tip(mini, 2).substr(0, 5), "%85 -");
    EXPECT_EQ(tip(mini, 1).substr(0, 5), "%0 - ") << "an empty slot's zeros, not garbage";
    driver.interfaces[2].status.reset();
    miniWindowProc(mini, WindowMessage{MessageKind::Paint});
    // The remaining time is still there because it comes from a request of its own, which this
    // battery goes on answering. Percent and voltage come from the status, which now fails.
    EXPECT_EQ(tip(mini, 2).substr(0, 30), "%0 - 01:02:05 remaining \nN/A V")
        << "a query without the status has no percent either";
}

TEST_F(MiniMonitorTest, DraggingMovesTheWindowWithoutStoringItsPosition) {
    settings.record.miniX = 300;
    settings.record.miniY = 200;
    run({battery(500)});
    const WindowHandle mini = open();
    // The press point within the window becomes dragOffset, which keeps the same spot under the
    // mouse during the drag.
    WindowMessage press{MessageKind::LeftButtonDown};
    press.x = 10;
    press.y = 5;
    windows.send(mini, press);
    EXPECT_EQ(dragActive, 1);
    EXPECT_EQ(windows.captured, mini);
    EXPECT_EQ(dragOffset.x, 10);
    EXPECT_EQ(dragOffset.y, 5);

    WindowMessage move{MessageKind::MouseMove};
    move.x = -20;  // left of and above the window, as a captured mouse can be
    move.y = -30;
    windows.send(mini, move);
    // Mouse positions are relative to the window: 300 - 20 - 10 is 270 and 200 - 30 - 5 is 165.
    EXPECT_EQ(windows.windowRects[mini].left, 270);
    EXPECT_EQ(windows.windowRects[mini].top, 165);
    move.x = 2000;  // off the screen: no clamping
    move.y = 5;
    windows.send(mini, move);
    // The y of 5 equals the offset, so this move goes sideways only, to 2260.
    EXPECT_EQ(windows.windowRects[mini].left, 270 - 10 + 2000);

    windows.send(mini, WindowMessage{MessageKind::LeftButtonUp});
    EXPECT_EQ(dragActive, 0);
    EXPECT_EQ(windows.captured, noWindow);
    const Rect after = windows.windowRects[mini];
    // The same move again would shift the window by another 1990 if the drag were still on.
    windows.send(mini, move);
    EXPECT_EQ(windows.windowRects[mini].left, after.left) << "no move without the button";
    EXPECT_EQ(settings.record.miniX, 300);
    EXPECT_EQ(settings.record.miniY, 200);

    windows.send(mini, WindowMessage{MessageKind::DoubleClick});
    // Stored as it is, off the screen at 2260; the correction to the screen comes at the next
    // opening.
    EXPECT_EQ(settings.record.miniX, after.left) << "the closing double click stores it";
    EXPECT_EQ(settings.record.miniY, after.top);
    EXPECT_EQ(windows.procedures.count(mini), 0u) << "the window is destroyed";
    EXPECT_EQ(windows.timers.count({mini, TIMER_MINI}), 0u);
    EXPECT_TRUE(windows.visible[window]) << "the main window is back";
    EXPECT_EQ(miniWindow, noWindow);
}

TEST_F(MiniMonitorTest, ClosingTheMainWindowEndsTheMiniWindowFirst) {
    // The main window needs its own set-up here, since this test closes it through its real
    // procedure.
    initMainWindow(window);
    run({battery(500)});
    const WindowHandle mini = open();
    // Emptied so that the log holds the closing alone.
    windows.calls.clear();
    windows.destroyWindow(window);
    const std::vector<std::string>& calls = windows.calls;
    // The position of a call in the log, or the log's size when it is absent. That is why the mini
    // timer's call is first checked to be there before the order is compared.
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    ASSERT_LT(at("killTimer 3"), static_cast<long>(calls.size()));
    EXPECT_LT(at("killTimer 3"), at("killTimer 1")) << "the mini window goes before the run";
    EXPECT_EQ(windows.procedures.count(mini), 0u);
    // The run's slot set is released as the main window closes.
    EXPECT_EQ(monitorState.runSlotSet, nullptr);
}

TEST_F(MiniMonitorTest, FailedCreationLeavesTheMainWindowShown) {
    run({battery(500)});
    // Set after the run has started, so that creating the popup is the one step that fails.
    windows.popupFails = true;
    EXPECT_EQ(open(), noWindow);
    // The main window is hidden only once the mini window exists; otherwise a failure would leave
    // no window on the screen.
    EXPECT_EQ(windows.visible.count(window), 0u) << "not hidden";
}

TEST_F(MiniMonitorTest, StartUpOpensItThroughTheDoubleClickPath) {
    struct Case {
        std::vector<const char*> argv;
        std::uint8_t startMiniOnRun;
        bool opens;
        std::size_t boxes;
    };
    // The switches work in either case and order, and the stored setting stands in for /M. /M
    // without a run takes the same path as a double click and ends in one message box.
    const Case cases[] = {
        {{"quenvor", "/R", "/M"}, 0, true, 0}, {{"quenvor", "/m", "/r"}, 0, true, 0},
        {{"quenvor", "/R"}, 1, true, 0},       {{"quenvor", "/M"}, 0, false, 1},
        {{"quenvor", "/R"}, 0, false, 0},
    };
    for (const Case& c : cases) {
        reset();
        resetMini();
        // These globals hold what an earlier command line asked for and would otherwise carry over
        // into this case.
        runSwitchGiven = miniSwitchGiven = false;
        // Set directly and not through run(), as starting the run is left to the /R switch.
        driver.interfaces = {battery(500)};
        SettingsRecord stored = settings.record;
        stored.startMiniOnRun = c.startMiniOnRun;
        // The setting goes in through the settings file, so the program has to load it at its
        // start as usual.
        files.files["/home/user/.config/quenvor/qvconfig.dat"] = encodeSettingsFile(stored);
        windows.quitCode = 0;
        runQuenvor(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(windows.popups.size(), c.opens ? 1u : 0u) << c.argv.back();
        EXPECT_EQ(boxes.shown.size(), c.boxes) << c.argv.back();
        // The request is used up during the start, whether the window opened or was refused.
        EXPECT_FALSE(miniSwitchGiven);
        if (c.opens) {
            EXPECT_EQ(windows.popups.begin()->second.owner, mainWindow);
            EXPECT_FALSE(windows.visible[mainWindow]);
        }
        // Drops the slot set before the next case replaces the driver's interfaces.
        monitorState.runSlotSet.reset();
    }
}

}  // namespace
