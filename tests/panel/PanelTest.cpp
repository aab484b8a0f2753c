// The panel icon on fakes: its picture and tooltip for readings, its menu doing what the
// main window's buttons do, its preferences and the autostart entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "fakes/FakePeripheralBatteries.h"
#include "fakes/FakePowerSupplyEvents.h"
#include "fakes/FakeProgramStart.h"
#include "fakes/FakeStatusIcon.h"
#include "history/HistoryRecorder.h"
#include "mini/MiniMonitorState.h"
#include "monitor/RunControl.h"
#include "panel/Autostart.h"
#include "panel/EstimateReadiness.h"
#include "panel/Panel.h"
#include "panel/PanelIcon.h"
#include "panel/PanelMenu.h"
#include "panel/PanelPreferences.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "resources/MainWindowIds.h"
#include "support/EngineTest.h"
#include "support/FixtureTree.h"

namespace {

// Runs the panel icon against recording fakes and compares what the icon, windows, message boxes,
// files and started programs received with what is expected. The fixture plugs its fakes into the
// shared ports, sets up the main window and then the panel. Tests then act through the icon's
// handler, a power supply event, a window message or a direct reading. Picture, estimate timing
// and preference parsing are plain functions or objects, tested without that set-up. Much of the
// state is shared with the code under test (ports, preferences, window handles, run state,
// recorder), so tests with several cases restart it with reset() before setting up the panel
// again.
constexpr const char* preferencesFile = "/home/user/.config/quenvor/quenvor.conf";
constexpr const char* autostartFile = "/home/user/.config/autostart/com.vantorel.quenvor.desktop";

// The ports hold the addresses of the fakes that are members here. startPanel() assigns new values
// to those members instead of creating other objects, so the addresses stay good when a test
// starts the panel a second time.
class PanelTest : public EngineTest {
  protected:
    // Set in the constructor because GoogleTest runs it before SetUp(), so the hooks are already
    // chosen when the base set-up runs.
    PanelTest() { displayUnderTest = windowLayerDisplayHooks(); }

    void SetUp() override {
        EngineTest::SetUp();
        startPanel();
    }

    void TearDown() override {
        // The code under test reads these variables too, and they outlive the fixture object. A
        // mini window handle or a preference left behind would change what the next test in the
        // same process sees.
        miniWindow = noWindow;
        mainWindow = noWindow;
        panelPreferences = PanelPreferences{};
        EngineTest::TearDown();
    }

    // The main window set up and the panel beside it, as start-up makes them.
    void startPanel() {
        // A fresh fake drops the recorded pictures, tooltips and menu, and also the handler the
        // panel had registered. icon.handler is therefore usable again only after setUpPanel()
        // below has run.
        icon = FakeStatusIcon();
        events = FakePowerSupplyEvents();
        ports.statusIcon = &icon;
        ports.powerSupplyEvents = &events;
        programs = FakeProgramStart();
        ports.programStart = &programs;
        // Back to the defaults before the set-up, so a check mark seen afterwards can come only
        // from the preferences file and not from an earlier start in the same test.
        panelPreferences = PanelPreferences{};
        mainWindow = window;
        initMainWindow(window);
        setUpPanel(mainWindowProc);
        // Set-up makes window calls of its own. Clearing them last lets a test compare the whole
        // list with what its own action caused. The icon's first picture and tooltip are left in
        // place, and tests that count from zero clear those themselves.
        windows.calls.clear();
    }

    // A slot set with no battery from the driver, for the tests to fill.
    BatterySlotSet& slots() {
        if (!set_) {
            set_ = std::make_unique<BatterySlotSet>(window);
        }
        return *set_;
    }

    FakeStatusIcon icon;
    FakePowerSupplyEvents events;
    FakeProgramStart programs;

  private:
    std::unique_ptr<BatterySlotSet> set_;
};

// The flag is a set of bits as in the Windows power status: 1 high, 2 low, 4 critical, 8 charging,
// 128 no battery, and 255 for unknown. So 9 means high and charging. For ac, 1 is mains, 0 battery
// and 255 unknown; a percent of 255 is unknown too. The time left stays unknown unless a test
// gives it in seconds.
SystemPowerStatus reading(std::uint8_t ac, std::uint8_t flag, std::uint8_t percent,
                          std::uint32_t secondsLeft = BATTERY_LIFE_UNKNOWN) {
    return SystemPowerStatus{ac, flag, percent, 0, secondsLeft, BATTERY_LIFE_UNKNOWN};
}

// A picture lists percent, on A/C, charging and blinking, in that order; the percentShown member
// is left at its default. Unknown charge and 101 % are both drawn as 0 but do not blink, while a
// real 0 % does, so a missing value never looks like an alarm.
TEST(PanelIconPicture, FromTheSystemsChargeAndPowerSource) {
    const struct {
        const char* situation;
        SystemPowerStatus power;
        bool blinkWanted;
        StatusIconPicture picture;
    } cases[] = {
        {"charging on A/C", reading(1, 8, 57), false, {57, true, true, false}},
        {"high and charging", reading(1, 9, 100), false, {100, true, true, false}},
        {"full on A/C, not charging", reading(1, 1, 100), false, {100, true, false, false}},
        {"discharging", reading(0, 1, 80), false, {80, false, false, false}},
        {"low, blinking off by default", reading(0, 2, 9), false, {9, false, false, false}},
        {"low, blinking wanted", reading(0, 2, 9), true, {9, false, false, true}},
        {"at the threshold itself", reading(0, 2, 10), true, {10, false, false, false}},
        {"empty", reading(0, 4, 0), true, {0, false, false, true}},
        {"unknown power source is not A/C", reading(255, 1, 50), false, {50, false, false, false}},
        {"unknown charge", reading(0, 255, 255), true, {0, false, false, false}},
        {"no battery", reading(1, 128, 255), true, {0, true, false, false}},
        {"charge out of range", reading(0, 1, 101), true, {0, false, false, false}},
    };
    for (const auto& c : cases) {
        // The last argument is the flash threshold, and the comparison is strict: with 10, a
        // charge of 9 blinks when blinking is wanted and a charge of 10 does not.
        EXPECT_EQ(panelIconPicture(c.power, c.blinkWanted, 10), c.picture) << c.situation;
    }
}

// The first line of figures comes from the system's reading and the lines below it from the slot
// set. The two need not agree: here the system says 68 % while the batteries hold 57 % and 80 %.
TEST_F(PanelTest, TooltipShowsChargeTimeAndEachBattery) {
    BatterySlotSet& set = slots();
    set.statusValid[0] = 1;
    // The percent is cut, not rounded: 57.9 is shown as 57 %.
    set.percent[0] = 57.9f;
    set.status[0].PowerState = BATTERY_DISCHARGING;
    // A negative rate is a discharge in mW, shown without its sign and in watts: -12000 becomes
    // 12.0 W.
    set.status[0].Rate = -12000;
    set.statusValid[2] = 1;  // slot 1 empty: the second line is the second battery shown
    set.percent[2] = 80.0f;
    set.status[2].PowerState = BATTERY_DISCHARGING;
    // An unknown rate leaves the watts out of the line altogether, so the marker value is never
    // printed as a number.
    set.status[2].Rate = BATTERY_UNKNOWN_RATE;
    // 3725 s are 1 h 2 min 5 s. The seconds are dropped and the minutes padded to two digits,
    // which gives "1 h 02 min".
    EXPECT_EQ(panelTooltipText(reading(0, 1, 68, 3725), set),
              "Quenvor\n68 %, 1 h 02 min left\nBattery 1: 57 %, discharging, 12.0 W\n"
              "Battery 2: 80 %, discharging");
    // The false says that the estimate has not settled. The same 3725 s are then held back and
    // "estimating..." stands in their place, while the battery lines stay as they were.
    EXPECT_EQ(panelTooltipText(reading(0, 1, 68, 3725), set, {}, false),
              "Quenvor\n68 %, estimating...\nBattery 1: 57 %, discharging, 12.0 W\n"
              "Battery 2: 80 %, discharging")
        << "too few readings since the last change";
    // With relative capacity the driver's figures have no known unit, so the rate is printed as it
    // is, 7 Units/h, and is not divided into watts.
    set.info[0].Capabilities = BATTERY_CAPACITY_RELATIVE;
    set.status[0].PowerState = BATTERY_POWER_ON_LINE | BATTERY_CHARGING;
    set.status[0].Rate = 7;
    set.status[2].PowerState = BATTERY_POWER_ON_LINE;
    set.percent[2] = 100.0f;
    EXPECT_EQ(panelTooltipText(reading(1, 8, 68), set),
              "Quenvor\n68 %, charging\nBattery 1: 57 %, charging, 7 Units/h\n"
              "Battery 2: 100 %, full")
        << "no time to full without a rate in mW";
    // On line with neither the charging nor the discharging bit, the battery's own percent decides
    // the words: 57 gives "not charging" and 100 gives "full".
    set.status[0].PowerState = BATTERY_POWER_ON_LINE;
    set.status[0].Rate = 0;
    EXPECT_EQ(panelTooltipText(reading(1, 1, 68), set),
              "Quenvor\n68 %, on A/C power\nBattery 1: 57 %, not charging\n"
              "Battery 2: 100 %, full");
    // "Fully charged" follows the system's percent alone: the same power source and flag gave "on
    // A/C power" at 68 %, and battery 1 still stands at 57 %.
    EXPECT_EQ(panelTooltipText(reading(1, 1, 100), set),
              "Quenvor\n100 %, fully charged\nBattery 1: 57 %, not charging\n"
              "Battery 2: 100 %, full");
    // A slot without a valid status gets no line, even though its percent and rate are still
    // filled in from above.
    set.statusValid[0] = set.statusValid[2] = 0;
    EXPECT_EQ(panelTooltipText(reading(0, 255, 255), set),
              "Quenvor\ncharge unknown, time left unknown");
    // Read as unsigned seconds this value is over four billion, far past the 100 h bound tested
    // below, so it ends as unknown time. The power source is unknown here as well, and the charge
    // is still shown.
    EXPECT_EQ(panelTooltipText(reading(255, 1, 40, 0xFFFFE37F), set),
              "Quenvor\n40 %, time left unknown");
    // The bound is inclusive: 360001 s count as unknown, while exactly 360000 s are still shown as
    // 100 h 00 min.
    EXPECT_EQ(panelTooltipText(reading(0, 1, 40, 100 * 3600 + 1), set),
              "Quenvor\n40 %, time left unknown")
        << "past 100 h: a trickle, no rate the battery keeps up";
    EXPECT_EQ(panelTooltipText(reading(0, 1, 40, 100 * 3600), set),
              "Quenvor\n40 %, 100 h 00 min left");
}

TEST_F(PanelTest, TooltipListsPeripheralBatteriesAndTheExtraLineLast) {
    BatterySlotSet& set = slots();
    set.statusValid[0] = 1;
    set.percent[0] = 50.0f;
    set.status[0].PowerState = BATTERY_DISCHARGING;
    set.status[0].Rate = -10000;
    // A device gives either a percent or a level in words. A percent of -1 stands for none, so the
    // keyboard's line falls back on "Low", while the mouse shows 10 %.
    const std::vector<PeripheralBattery> devices = {{"Wireless Mouse", 10, ""},
                                                    {"K380 Keyboard", -1, "Low"}};
    EXPECT_EQ(panelTooltipText(reading(0, 1, 50, 9600), set, {}, true, devices,
                               "asleep 7 h 12 min, used 3 % (0.4 %/h)"),
              "Quenvor\n50 %, 2 h 40 min left\nBattery 1: 50 %, discharging, 10.0 W\n"
              "Wireless Mouse: 10 %\nK380 Keyboard: Low\nasleep 7 h 12 min, used 3 % (0.4 %/h)");
}

// The estimate waits for two minutes of readings after each change of the power source or
// of the set of batteries, on the run clock (which wraps).
TEST(EstimateReadiness, TwoMinutesAfterEachChange) {
    // The steps are one running story, not separate cases: each is judged by the change before it,
    // so their order matters and a step put in between shifts the ones that follow.
    const struct {
        const char* situation;
        std::uint8_t ac;
        // One bit for each slot in use: 1 is the first slot alone and 3 the first two. A battery
        // put in or pulled out changes the value, and that starts the wait again.
        std::uint32_t slots;
        std::int32_t nowMs;
        bool ready;
    } steps[] = {
        {"the first reading", 0, 1, 1000, false},
        {"a minute on", 0, 1, 61000, false},
        {"two minutes less 10 s and 1 ms", 0, 1, 110999, false},
        {"the second minute's reading, 10 s early", 0, 1, 111000, true},
        {"two minutes", 0, 1, 121000, true},
        {"the charger plugged in", 1, 1, 130000, false},
        {"two minutes on A/C", 1, 1, 250000, true},
        {"a second battery inserted", 1, 3, 260000, false},
        {"settled again", 1, 3, 380000, true},
        {"a battery pulled", 1, 1, 2147480000, false},
        {"across the clock's wrap", 1, 1, -2147480000 + 116704 - 10000, true},
    };
    EstimateReadiness readiness;
    for (const auto& step : steps) {
        // The wait ends 10 s early, at 110000 ms, so that a once-a-minute reading that comes a
        // little soon still counts. Changed at 1000, it is not ready at 110999 (109999 ms) but is
        // at 111000. In the last step the clock goes from 2147480000 to -2147373296, which is
        // 114000 ms on when the difference is taken modulo 2^32; a plain signed comparison would
        // see time running backwards.
        EXPECT_EQ(readiness.take(step.ac, step.slots, step.nowMs), step.ready) << step.situation;
    }
    readiness.reset();
    EXPECT_FALSE(readiness.take(1, 1, 2147480000)) << "after a reset, a change";
}

// One pack on A/C power or battery, with the limit the kernel has in effect for it.
TEST_F(PanelTest, TooltipNamesABatteryHeldAtItsLimitAndCountsToIt) {
    const char16_t id[] = u"LGC5B10W1234";
    BatterySlotSet& set = slots();
    set.uniqueIdValid[0] = 1;
    // std::end of the array lies past the closing zero, so the terminator is copied too and the id
    // ends properly in the slot. The limits below are matched to the pack by this text.
    std::copy(std::begin(id), std::end(id), set.uniqueId[0]);
    set.statusValid[0] = set.infoValid[0] = 1;
    // Together with the capacity set in the loop this gives the time to full. At 60 % the pack
    // holds 30000 of 50000 mWh. Charging at 10000 mW up to an 80 % limit (40000) takes 1 h and up
    // to 100 % takes 2 h; at 90 % the limit is already passed and 0 min are left.
    set.info[0].FullChargedCapacity = 50000;
    constexpr std::uint32_t notCharging = BATTERY_POWER_ON_LINE;
    constexpr std::uint32_t charging = BATTERY_POWER_ON_LINE | BATTERY_CHARGING;
    // On line and discharging at once. The rate tells the cases apart: at 0 W the pack counts as
    // held at its limit, at -5000 mW it is really being drained and is shown as such.
    constexpr std::uint32_t discharging = BATTERY_POWER_ON_LINE | BATTERY_DISCHARGING;
    const struct {
        const char* situation;
        std::uint8_t ac;
        std::uint32_t powerState;
        std::int32_t rate;
        float percent;
        const char* packId;  // the pack the reading of the limits is for
        ChargeLimit limit;
        const char* tooltip;
    } cases[] = {
        {"not charging at its limit",
         1,
         notCharging,
         0,
         80.0f,
         "LGC5B10W1234",
         {75, 80},
         "held at its 80 % limit\nBattery 1: 80 %, held at its 80 % limit"},
        {"between start and end",
         1,
         notCharging,
         0,
         77.0f,
         "LGC5B10W1234",
         {75, 80},
         "held at its 80 % limit\nBattery 1: 77 %, held at its 80 % limit"},
        {"firmware: discharging at 0 W, end only",
         1,
         discharging,
         0,
         79.0f,
         "LGC5B10W1234",
         {0, 80},
         "held at its 80 % limit\nBattery 1: 79 %, held at its 80 % limit"},
        {"a real discharge on A/C",
         1,
         discharging,
         -5000,
         79.0f,
         "LGC5B10W1234",
         {0, 80},
         "on A/C power\nBattery 1: 79 %, discharging, 5.0 W"},
        {"below where charging starts again",
         1,
         notCharging,
         0,
         70.0f,
         "LGC5B10W1234",
         {75, 80},
         "on A/C power\nBattery 1: 70 %, not charging"},
        {"on battery",
         0,
         BATTERY_DISCHARGING,
         -9000,
         80.0f,
         "LGC5B10W1234",
         {75, 80},
         "2 h 00 min left\nBattery 1: 80 %, discharging, 9.0 W"},
        {"limit off",
         1,
         notCharging,
         0,
         100.0f,
         "LGC5B10W1234",
         {0, 100},
         "on A/C power\nBattery 1: 100 %, full"},
        {"another pack's limit",
         1,
         notCharging,
         0,
         80.0f,
         "SMP0000",
         {75, 80},
         "on A/C power\nBattery 1: 80 %, not charging"},
        {"charging to its limit",
         1,
         charging,
         10000,
         60.0f,
         "LGC5B10W1234",
         {75, 80},
         "full in 1 h 00 min\nBattery 1: 60 %, charging, 10.0 W"},
        {"charging without a limit",
         1,
         charging,
         10000,
         60.0f,
         "LGC5B10W1234",
         {0, 100},
         "full in 2 h 00 min\nBattery 1: 60 %, charging, 10.0 W"},
        {"charging above its limit needs nothing",
         1,
         charging,
         10000,
         90.0f,
         "LGC5B10W1234",
         {75, 80},
         "full in 0 min\nBattery 1: 90 %, charging, 10.0 W"},
    };
    for (const auto& c : cases) {
        set.status[0].PowerState = c.powerState;
        set.status[0].Rate = c.rate;
        set.percent[0] = c.percent;
        // One percent of the full capacity of 50000 is 500, so the capacity always fits the
        // percent shown. If they drifted apart, the times to full would no longer match the
        // battery line.
        set.status[0].Capacity = static_cast<std::uint32_t>(c.percent * 500.0f);
        // "Held" needs mains power, a limit below 100, this pack's own id, and a charge not below
        // the start value: with {75, 80}, 77 % is held and 70 % is not.
        const std::vector<BatteryChargeLimit> limits = {{"BAT0", c.packId, true, true, c.limit}};
        // The flag stays at 1 and the time at 7200 s in every case, so "full in" can come only
        // from the slot's power state and rate. The 7200 s appear as 2 h 00 min in the one case on
        // battery.
        EXPECT_EQ(panelTooltipText(reading(c.ac, 1, 80, 7200), set, limits),
                  std::string("Quenvor\n80 %, ") + c.tooltip)
            << c.situation;
    }
}

TEST_F(PanelTest, SendsOnlyWhatChanged) {
    // Gives the panel something to compare with. The records are then emptied, so the counts below
    // start with the change from mains to battery.
    showChargeInPanel(reading(1, 8, 80), slots());
    icon.pictures.clear();
    icon.tooltips.clear();
    showChargeInPanel(reading(0, 1, 80, 3600), slots());
    // The same reading at the same clock time: neither a picture nor a tooltip may follow, so both
    // counts stay at one.
    showChargeInPanel(reading(0, 1, 80, 3600), slots());
    EXPECT_EQ(icon.pictures.size(), 1u);
    EXPECT_EQ(icon.tooltips.size(), 1u);
    // Nothing but the clock moves. The wait since the unplugging is over, so "estimating..." turns
    // into a time, which changes the tooltip and leaves the picture alone.
    clock.nowMs += estimateSettleMs;
    showChargeInPanel(reading(0, 1, 80, 3600), slots());
    EXPECT_EQ(icon.tooltips.size(), 2u) << "the estimate after two minutes";
    showChargeInPanel(reading(0, 1, 80, 3540), slots());  // the time only: the same picture
    EXPECT_EQ(icon.pictures.size(), 1u);
    EXPECT_EQ(icon.tooltips.size(), 3u);
    showChargeInPanel(reading(1, 8, 80, 3540), slots());
    ASSERT_EQ(icon.pictures.size(), 2u);
    EXPECT_EQ(icon.pictures.back(), (StatusIconPicture{80, true, true, false}));
    // Set directly, without the menu, so nothing is redrawn here; the next reading picks it up. 5
    // % is below the threshold of 10 and the charger is off.
    panelPreferences.blinkIcon = true;
    showChargeInPanel(reading(0, 2, 5, 300), slots());
    EXPECT_TRUE(icon.pictures.back().blinking) << "below the configured flash threshold, 10";
}

TEST_F(PanelTest, EachReadingAsksForThePeripheralsAndShowsTheExtraLine) {
    FakePeripheralBatteries devices;
    devices.batteries = {{"Wireless Mouse", 10, ""}};
    ports.peripheralBatteries = &devices;
    showChargeInPanel(reading(1, 1, 100), slots());
    EXPECT_EQ(icon.tooltips.back(), "Quenvor\n100 %, fully charged\nWireless Mouse: 10 %");
    devices.batteries.clear();  // the mouse switched off
    showChargeInPanel(reading(1, 1, 100), slots());
    EXPECT_EQ(icon.tooltips.back(), "Quenvor\n100 %, fully charged");
    // One read for each reading shown. The list is asked for anew and not kept, which is how a
    // device that was switched off drops out of the tooltip at the next reading.
    EXPECT_EQ(devices.reads, 2);
    // The port points to a local of this test, so it has to be taken back before that object goes
    // out of scope; tear-down still runs after it.
    ports.peripheralBatteries = nullptr;
    // The sleep's line, last.
    EXPECT_EQ(panelTooltipText(reading(1, 1, 100), slots(), {}, true, {{"Wireless Mouse", 10, ""}},
                               "asleep 7 h 12 min, used 3 % (0.4 %/h)"),
              "Quenvor\n100 %, fully charged\nWireless Mouse: 10 %\n"
              "asleep 7 h 12 min, used 3 % (0.4 %/h)");
}

TEST_F(PanelTest, ReadingsAtStartAndOnEachPowerSupplyEvent) {
    ASSERT_EQ(icon.pictures.size(), 1u) << "a picture from the start";
    EXPECT_EQ(icon.pictures.back(), (StatusIconPicture{80, true, true, false}));
    power.status = reading(0, 1, 79, 7200);  // the charger unplugged
    // The event carries no values. The panel reads the power status again when it arrives, which
    // is why the status has to be changed first.
    events.send();
    ASSERT_EQ(icon.pictures.size(), 2u);
    EXPECT_EQ(icon.pictures.back(), (StatusIconPicture{79, false, false, false}));
    EXPECT_EQ(icon.tooltips.back(), "Quenvor\n79 %, estimating...") << "just unplugged";
    clock.nowMs += estimateSettleMs;
    events.send();
    EXPECT_EQ(icon.tooltips.back(), "Quenvor\n79 %, 2 h 00 min left") << "two minutes on";
    EXPECT_EQ((windows.texts[{window, ID_LIFE_PERCENT}]), "N/A")
        << "the main window keeps its own timing";
    Start(window);  // a run's ticks show their own values
    power.status = reading(1, 8, 81);
    // No power supply event is sent this time: the run's own sample timer brings the new charge to
    // the icon.
    dispatchTimer(window, TIMER_SAMPLE);
    EXPECT_EQ(icon.pictures.back(), (StatusIconPicture{81, true, true, false}));
}

TEST_F(PanelTest, MenuHoldsTheEntriesInOrder) {
    std::vector<std::string> texts;
    for (const FakeStatusIcon::Entry& entry : icon.menu) {
        if (entry.submenu == 0) {  // the charge limit's entries: ChargeLimitMenuTest
            // An id of 0 marks a separator. The " [x]" added here means that the entry can carry a
            // check mark, not that it is checked.
            texts.push_back(entry.id == 0 ? "--" : entry.text + (entry.checkable ? " [x]" : ""));
        }
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"Show Quenvor", "--", "Start", "Stop", "Mini Monitor", "--",
                                        "Battery Info", "System Info", "Battery Report",
                                        "Configuration", "Charge Limit", "--", "Start at login [x]",
                                        "Keep running when the window is closed [x]",
                                        "Show Percentage [x]", "--", "Exit"}));
    EXPECT_TRUE(icon.shown);
    EXPECT_FALSE(icon.checked[ENTRY_START_AT_LOGIN]);
    EXPECT_FALSE(icon.checked[ENTRY_KEEP_RUNNING]);
}

// What the main window's windows, boxes and engine show after one command.
struct Outcome {
    std::vector<std::string> calls;
    std::size_t boxes;
    int runState;
    int quitCode;
    // Compares all members, so one added to the struct later takes part in the comparison by
    // itself.
    bool operator==(const Outcome&) const = default;
};

TEST_F(PanelTest, EachEntryDoesWhatItsButtonDoes) {
    const struct {
        int entry;
        WindowMessage button;
        bool running;
    } cases[] = {
        {ENTRY_START, {MessageKind::Command, ID_START}, false},
        {ENTRY_STOP, {MessageKind::Command, ID_STOP}, true},
        {ENTRY_BATTERY_INFO, {MessageKind::Command, ID_BATTERY_INFO}, false},
        {ENTRY_SYSTEM_INFO, {MessageKind::Command, ID_SYSTEM_INFO}, false},
        {ENTRY_CONFIGURATION, {MessageKind::Command, ID_CONFIGURATION}, false},
        {ENTRY_EXIT, {MessageKind::Command, ID_EXIT}, false},
        {ENTRY_MINI_MONITOR, {MessageKind::DoubleClick}, false},
        {ENTRY_MINI_MONITOR, {MessageKind::DoubleClick}, true},
    };
    for (const auto& c : cases) {
        // Both ways of acting start from the same fresh state, so the button's effect cannot leak
        // into the entry's. Calls made by Start() are cleared, which leaves the ones act() causes.
        // The handler is looked up inside act(), after startPanel() has registered a new one.
        const auto outcome = [&](auto act) {
            reset();
            startPanel();
            if (c.running) {
                Start(window);
                windows.calls.clear();
            }
            act();
            return Outcome{windows.calls, boxes.shown.size(), monitorState.runState,
                           windows.quitCode};
        };
        const Outcome byButton = outcome([&] { mainWindowProc(window, c.button); });
        const Outcome byEntry = outcome([&] { icon.handler(c.entry); });
        EXPECT_EQ(byEntry, byButton) << "entry " << c.entry;
        // Two ways that both do nothing would also be equal. This asks for a sign of life: a
        // window call, a box, or a run state other than the one the case began with.
        EXPECT_FALSE(byEntry.calls.empty() && byEntry.boxes == 0 &&
                     byEntry.runState == (c.running ? Running : Stopped))
            << "entry " << c.entry << " did something";
    }
}

// A battery for a run, discharging at 15453 mW.
FakeBatteryDriver::Interface runBattery() {
    FakeBatteryDriver::Interface interface;
    interface.setText(BatteryInformationLevel::BatteryManufactureName, u"LGC");
    BatteryInformation info{};
    // Without the relative-capacity bit the figures below are in mWh and mW. The status gives
    // power state, capacity, voltage in mV and rate, so the battery is half full at 11558 mV.
    info.Capabilities = BATTERY_SYSTEM_BATTERY;
    info.FullChargedCapacity = 1000;
    interface.setInformation(info);
    interface.status = BatteryStatus{BATTERY_DISCHARGING, 500, 11558, -15453};
    return interface;
}

TEST_F(PanelTest, EachEntryEnabledExactlyWhenItsActionCanHappen) {
    enum Situation {
        NoRun,
        RunWithBattery,
        MiniOpen,
        RunWithoutBattery,
        ReportBeingMade,
        ConfigurationElsewhere
    };
    // The order must match the columns of the enabled lists below, because the two are compared by
    // position. An entry added here needs a value at the same place in each case.
    constexpr int entryIds[] = {ENTRY_SHOW,           ENTRY_START,         ENTRY_STOP,
                                ENTRY_MINI_MONITOR,   ENTRY_BATTERY_INFO,  ENTRY_SYSTEM_INFO,
                                ENTRY_BATTERY_REPORT, ENTRY_CONFIGURATION, ENTRY_START_AT_LOGIN,
                                ENTRY_KEEP_RUNNING,   ENTRY_EXIT};
    const struct {
        const char* situation;
        Situation kind;
        // Show, Start, Stop, Mini Monitor, Battery Info, System Info, Battery Report,
        // Configuration, Start at login, Keep running, Exit
        std::vector<bool> enabled;
    } cases[] = {
        {"outside a run", NoRun, {1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
        {"a run with a battery", RunWithBattery, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"the mini monitor open", MiniOpen, {1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
        {"a run without a battery", RunWithoutBattery, {1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1}},
        {"a report being made", ReportBeingMade, {1, 1, 0, 0, 1, 1, 0, 1, 1, 1, 1}},
        {"XDG_CONFIG_HOME elsewhere", ConfigurationElsewhere, {1, 1, 0, 0, 1, 1, 1, 1, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        reset();
        // The folder and the batteries are set after reset() and before startPanel(), so that the
        // panel's set-up already finds them.
        if (c.kind == ConfigurationElsewhere) {
            files.configurationFolder = "/work/quenvor/build/run/config";
        }
        if (c.kind == RunWithBattery || c.kind == MiniOpen) {
            driver.interfaces = {runBattery()};
        }
        startPanel();
        windows.procedures[window] = mainWindowProc;
        if (c.kind == RunWithBattery || c.kind == MiniOpen || c.kind == RunWithoutBattery) {
            icon.handler(ENTRY_START);
        }
        if (c.kind == MiniOpen) {
            icon.handler(ENTRY_MINI_MONITOR);
            // Stops the test if the mini monitor did not open; the case would otherwise compare
            // the states of an ordinary run.
            ASSERT_NE(miniWindow, noWindow) << c.situation;
        }
        if (c.kind == ReportBeingMade) {
            icon.handler(ENTRY_BATTERY_REPORT);
        }
        // Tells the panel that the menu is about to open, so the states compared are those a user
        // would see at that moment.
        icon.handler(StatusIcon::menuOpening);
        std::vector<bool> enabled;
        for (const int id : entryIds) {
            // at() throws for an id the panel never enabled or disabled, where the index operator
            // of a map would quietly add a false.
            enabled.push_back(icon.enabled.at(id));
        }
        EXPECT_EQ(enabled, c.enabled) << c.situation;
        for (const auto& ended : programs.pending) {
            ended(ProgramEnd{true, 0, ""});  // the report made: the next case starts afresh
        }
        EXPECT_TRUE(boxes.shown.empty()) << c.situation;
    }
}

TEST_F(PanelTest, StopWithTheMiniMonitorOpenClosesItThenEndsTheRun) {
    driver.interfaces = {runBattery()};
    windows.procedures[window] = mainWindowProc;
    icon.handler(ENTRY_START);
    icon.handler(ENTRY_MINI_MONITOR);
    // The handle is kept because closing sets miniWindow back to noWindow, and the check that the
    // window's procedure is gone still needs the old value.
    const WindowHandle mini = miniWindow;
    ASSERT_NE(mini, noWindow);
    EXPECT_FALSE(windows.visible[window]) << "the mini monitor stands in for the main window";
    windows.calls.clear();
    icon.handler(ENTRY_STOP);
    EXPECT_EQ(monitorState.runState, Stopped);
    EXPECT_FALSE(monitorState.runSlotSet);
    EXPECT_EQ(miniWindow, noWindow);
    EXPECT_EQ(windows.procedures.count(mini), 0u) << "the mini window is gone";
    EXPECT_TRUE(windows.visible[window]) << "the main window is back, as after the mini monitor";
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_FALSE(windows.calls.empty());
    EXPECT_EQ(windows.calls.front(), "destroy") << "the mini monitor closes before the run ends";
    // No menu opening is sent after the stop, so these states show that stopping itself refreshes
    // the entries.
    EXPECT_TRUE(icon.enabled[ENTRY_START]);
    EXPECT_FALSE(icon.enabled[ENTRY_STOP]);
    EXPECT_FALSE(icon.enabled[ENTRY_MINI_MONITOR]);
}

constexpr const char* reportFile = "/home/user/.local/state/quenvor/battery-report.html";

// "Battery Report" from the menu on a history in a scratch folder (real SQLite): each
// way it can fail ends in one box that says why and what to do.
class BatteryReportTest : public PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        ports.historyStore = &store;
        historyRecorder = HistoryRecorderState{};
    }
    void TearDown() override {
        historyRecorder = HistoryRecorderState{};
        PanelTest::TearDown();
    }

    // A minute of one battery in the history.
    void recordAMinute() {
        // A history minute is named by its first second: 1699999920 is a whole multiple of 60. The
        // charge is in tenths of a percent, so 500 is 50.0 %.
        HistoryBatteryReading battery;
        battery.uniqueId = "LGC-1";
        battery.hasCharge = true;
        battery.percentTenths = 500;
        ASSERT_EQ(store.write({HistoryMinute{1'699'999'920, {battery}}}), HistoryWrite::Written);
    }

    // The reader's end, as the program start reports it.
    void readerEnds(const ProgramEnd& end) {
        // Exactly one reader may be waiting, which also proves that choosing the entry twice
        // started no second one. In a helper this assertion leaves only the helper, and the
        // calling test goes on.
        ASSERT_EQ(programs.pending.size(), 1u);
        // Copied out before the list is cleared, since clearing destroys the stored callback. With
        // the list already empty, a program started later is again the only one waiting.
        auto ended = programs.pending.front();
        programs.pending.clear();
        ended(end);
    }

    std::string onlyBox() {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. With no box the result is an empty text, so front() is never called on
        // an empty list.
        EXPECT_EQ(boxes.shown.size(), 1u);
        return boxes.shown.empty() ? std::string() : boxes.shown.front().text;
    }

    // Has to stay above the store: members are built in this order, and the store takes its path
    // from the folder. They are destroyed in reverse, so the store goes before the folder it
    // writes to.
    ScratchTree scratch;
    SqliteHistoryStore store{scratch.path() + "/history.sqlite"};
};

TEST_F(BatteryReportTest, RunsTheStatusReaderBesideElseOnPathThenOpensTheReport) {
    // Needed for the reader to be started at all: with an empty history the entry ends in a box
    // instead.
    recordAMinute();
    files.files["/opt/quenvor/quenvor-status"] = "";
    icon.handler(ENTRY_BATTERY_REPORT);
    EXPECT_FALSE(icon.enabled[ENTRY_BATTERY_REPORT]) << "one report at a time";
    icon.handler(ENTRY_BATTERY_REPORT);  // a second choice while it is made: nothing
    readerEnds(ProgramEnd{true, 0, ""});
    EXPECT_TRUE(icon.enabled[ENTRY_BATTERY_REPORT]) << "again once the reader has ended";
    // With the reader gone from the program's own folder, the second round falls back on the bare
    // name, which is looked up on PATH.
    files.files.erase("/opt/quenvor/quenvor-status");
    icon.handler(ENTRY_BATTERY_REPORT);
    readerEnds(ProgramEnd{true, 0, ""});
    EXPECT_EQ(programs.started, (std::vector<FakeProgramStart::Started>{
                                    {"/opt/quenvor/quenvor-status", {"--report", reportFile}},
                                    {"quenvor-status", {"--report", reportFile}}}));
    EXPECT_EQ(shell.opened, (std::vector<std::string>{reportFile, reportFile}));
    // Reports that the browser was opened. A success stays silent, so no box may be there at the
    // end.
    shell.pending[0](true);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(BatteryReportTest, EachFailureSaysWhyAndWhatToDo) {
    // Members left out of a case keep the defaults given here: a history exists, no run is in
    // progress, the reader is found and the browser opens.
    struct Case {
        const char* situation;
        bool hasHistory = true;
        bool pendingMinute = false;  // the recorder holds this minute's first reading
        float runSampleSec = 0.0f;   // the sample time of a run in progress; 0 none
        bool readerMissing = false;
        ProgramEnd end{};
        bool openFails = false;
        std::vector<std::string> saying;
    };
    // The reader puts its own name before the message. The box is expected to drop that prefix and
    // go on straight after "could not be made:" with the reason.
    const std::string notWritten = "quenvor-status: the report cannot be written to " +
                                   std::string(reportFile) + ": Permission denied\n";
    const Case cases[] = {
        {.situation = "the status reader not found",
         .readerMissing = true,
         .saying = {"quenvor-status", "neither beside Quenvor (/opt/quenvor) nor on PATH", "make"}},
        // Local time 10:20:30: the minute ends 30 s on, the reading a minute after that.
        {.situation = "no history yet",
         .hasHistory = false,
         .saying = {"no battery history to report yet", "once the minute has ended",
                    "by about 10:23"}},
        {.situation = "no history yet, the first minute held",
         .hasHistory = false,
         .pendingMinute = true,
         .saying = {"no battery history to report yet", "by about 10:22"}},
        // In a run the minute goes at the first sample after it.
        {.situation = "no history yet, in a run of 5-minute samples",
         .hasHistory = false,
         .pendingMinute = true,
         .runSampleSec = 300.0f,
         .saying = {"by about 10:26"}},
        {.situation = "the report not written",
         .end = {true, 1, notWritten},
         .saying = {"could not be made: the report cannot be written to", "Permission denied",
                    "/home/user/.local/state/quenvor can be written"}},
        {.situation = "the reader killed",
         .end = {true, -1, ""},
         .saying = {"could not be made (quenvor-status exited with status -1)"}},
        {.situation = "xdg-open failed",
         .end = {true, 0, ""},
         .openFails = true,
         .saying = {"written to\n" + std::string(reportFile), "xdg-open failed", "web browser"}},
    };
    for (const auto& c : cases) {
        // The fakes pile up what they record, so each case starts with new ones. programs.fails is
        // set further down for that reason; set before this, it would be wiped again.
        boxes.shown.clear();
        programs = FakeProgramStart();
        shell = FakeShellOpen();
        // A new folder for each case, because some need a history that was never written to.
        // Declared before the history, it is destroyed after it.
        ScratchTree folder;
        SqliteHistoryStore history(folder.path() + "/history.sqlite");
        ports.historyStore = &history;
        historyRecorder = HistoryRecorderState{};
        if (c.hasHistory) {
            HistoryBatteryReading battery;
            battery.uniqueId = "LGC-1";
            ASSERT_EQ(history.write({HistoryMinute{1'699'999'920, {battery}}}),
                      HistoryWrite::Written);
        }
        if (c.pendingMinute) {
            // A minute held in memory only, so the history is still empty but one wait is saved.
            // That minute ends at 10:21:00: readings once a minute write it by 10:22, samples 300
            // s apart by 10:26, and with nothing held yet it takes until 10:23.
            historyRecorder.pending.push_back(HistoryMinute{1'699'999'920, {}});
        }
        monitorState.runState = c.runSampleSec > 0.0f ? Running : Stopped;
        settings.record.sampleTimeSec = c.runSampleSec;
        programs.fails = c.readerMissing;
        icon.handler(ENTRY_BATTERY_REPORT);
        // Empty when the reader could not be started or there was nothing to report. The browser's
        // list below is likewise filled only after a reader that ended with 0.
        if (!programs.pending.empty()) {
            readerEnds(c.end);
        }
        if (!shell.pending.empty()) {
            shell.pending.front()(!c.openFails);
        }
        const std::string text = onlyBox();
        for (const std::string& part : c.saying) {
            EXPECT_NE(text.find(part), std::string::npos)
                << c.situation << ": \"" << part << "\" not in:\n"
                << text;
        }
        // An empty history is noticed before any program is started, and a reader that is missing
        // leaves no start on record either.
        EXPECT_EQ(programs.started.empty(), !c.hasHistory || c.readerMissing) << c.situation;
        EXPECT_TRUE(icon.enabled[ENTRY_BATTERY_REPORT]) << c.situation << ": it can be tried again";
    }
    // The port still points to the last case's history, which is gone once the loop ends.
    ports.historyStore = &store;
}

TEST_F(PanelTest, ClickShowsAndRaisesTheProgramsWindow) {
    // Hidden first, so that the click has something to bring back.
    windows.showWindow(window, false);
    windows.calls.clear();
    icon.handler(StatusIcon::iconActivated);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show", "raise 4097"}));
    EXPECT_TRUE(windows.visible[window]);
    // A made-up handle is enough: with a mini window present, showing the program means that
    // window (12288 is 0x3000) and not the main one. Tear-down sets the handle back.
    miniWindow = 0x3000;
    windows.calls.clear();
    icon.handler(ENTRY_SHOW);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"show", "raise 12288"}));
    EXPECT_TRUE(windows.visible[0x3000]);
}

TEST_F(PanelTest, CheckMarksStoredAndReadBack) {
    // Written after the panel was set up, so the preferences in memory are still the defaults. The
    // first choice then turns "keep running" on, and its old line is replaced, not repeated.
    files.files[preferencesFile] = "# kept\nhistory-days=30\nkeep-running-when-closed=false\n";
    icon.handler(ENTRY_KEEP_RUNNING);
    EXPECT_TRUE(icon.checked[ENTRY_KEEP_RUNNING]);
    icon.handler(ENTRY_START_AT_LOGIN);
    EXPECT_TRUE(icon.checked[ENTRY_START_AT_LOGIN]);
    EXPECT_EQ(files.files[preferencesFile],
              "# kept\nhistory-days=30\nstart-at-login=true\nkeep-running-when-closed=true\n"
              "blink-icon=false\nshow-percentage=false\n")
        << "the other keys' lines stay";
    // Counted here because the choices above may have sent pictures of their own; the next one
    // must add exactly one.
    const std::size_t sent = icon.pictures.size();
    icon.handler(ENTRY_SHOW_PERCENTAGE);
    EXPECT_TRUE(icon.checked[ENTRY_SHOW_PERCENTAGE]);
    ASSERT_EQ(icon.pictures.size(), sent + 1) << "the icon drawn anew at once";
    EXPECT_TRUE(icon.pictures.back().percentShown);
    EXPECT_NE(files.files[preferencesFile].find("show-percentage=true\n"), std::string::npos);
    // reset() gives the test new files, so they are copied out first and put back. That way the
    // second start finds what the first one stored, while the preferences in memory begin at their
    // defaults.
    const std::map<std::string, std::string> kept = files.files;
    reset();
    files.files = kept;
    startPanel();  // a new start reads them back
    EXPECT_TRUE(icon.checked[ENTRY_KEEP_RUNNING]);
    EXPECT_TRUE(icon.checked[ENTRY_START_AT_LOGIN]);
    EXPECT_TRUE(icon.checked[ENTRY_SHOW_PERCENTAGE]);
    EXPECT_TRUE(icon.pictures.back().percentShown) << "the first picture has the percent";
    icon.handler(ENTRY_KEEP_RUNNING);
    EXPECT_FALSE(icon.checked[ENTRY_KEEP_RUNNING]);
    EXPECT_NE(files.files[preferencesFile].find("keep-running-when-closed=false\n"),
              std::string::npos);
}

TEST(PanelPreferencesText, OddLinesKeepTheirValues) {
    PanelPreferences preferences;
    // Starts as true, so that reading "maybe" as false would show. The last two lines of the text
    // split a key from its "=true", and neither half may count.
    preferences.keepRunningWhenClosed = true;
    readPanelPreferences(
        " blink-icon = true \r\nkeep-running-when-closed=maybe\nstart-at-login\n=true\n",
        preferences);
    EXPECT_TRUE(preferences.blinkIcon) << "blanks and a CR around key and value";
    EXPECT_TRUE(preferences.keepRunningWhenClosed) << "a value other than true or false";
    EXPECT_FALSE(preferences.startAtLogin) << "a line without '='";
}

TEST_F(PanelTest, StartAtLoginWritesAndRemovesTheAutostartEntry) {
    // The same entry switches both ways. The first choice writes the file and the second removes
    // it, and the check mark follows.
    icon.handler(ENTRY_START_AT_LOGIN);
    ASSERT_EQ(files.files.count(autostartFile), 1u);
    EXPECT_EQ(files.files[autostartFile],
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Quenvor\n"
              "Comment=Battery charge in the panel, from login on\n"
              "Exec=/opt/quenvor/quenvor --in-panel\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(icon.checked[ENTRY_START_AT_LOGIN]);
    icon.handler(ENTRY_START_AT_LOGIN);
    EXPECT_EQ(files.files.count(autostartFile), 0u);
    EXPECT_FALSE(icon.checked[ENTRY_START_AT_LOGIN]);
}

// Exec= and Icon= of the entry for where the running program stands.
TEST_F(PanelTest, AutostartEntryStartsTheProgramThatIsRunning) {
    // Beside the program's folder, with the ".." still in it. The entry must hold the resolved
    // path instead, which the link set in the loop provides.
    constexpr const char* installedIcon =
        "/opt/quenvor/../share/icons/hicolor/scalable/apps/com.vantorel.quenvor.svg";
    const struct {
        const char* situation;
        const char* onPath;  // the resolved quenvor found on PATH; "" none
        bool iconInstalled;
        const char* folder;  // the executable's folder resolved; "" as it is
        const char* exec;
        const char* icon;  // "" no Icon= line
    } cases[] = {
        {"installed, and the one on PATH", "/opt/quenvor/quenvor", true, "", "quenvor",
         "com.vantorel.quenvor"},
        {"on PATH through a symlink", "/usr/lib/quenvor/quenvor", false, "/usr/lib/quenvor/quenvor",
         "quenvor", ""},
        {"a build folder, nothing installed", "", false, "", "/opt/quenvor/quenvor", ""},
        {"a build folder beside an installed one", "/usr/bin/quenvor", false, "",
         "/opt/quenvor/quenvor", ""},
        {"installed elsewhere than PATH finds", "/usr/bin/quenvor", true, "",
         "/opt/quenvor/quenvor", "/opt/share/icons/hicolor/scalable/apps/com.vantorel.quenvor.svg"},
        {"a folder with a space and a dollar", "", false, "/home/user/my $builds/quenvor",
         "\"/home/user/my \\\\$builds/quenvor\"", ""},
        {"a folder with a percent sign", "", false, "/home/user/100%/quenvor",
         "/home/user/100%%/quenvor", ""},
    };
    for (const auto& c : cases) {
        files = FakeFileSystem();
        // The bare name "quenvor" is written only if the one found on PATH resolves to the very
        // program that is running. Any other find would start a different copy at login, so the
        // full path is used.
        if (c.onPath[0] != '\0') {
            files.onPath["quenvor"] = c.onPath;
        }
        if (c.iconInstalled) {
            files.files[installedIcon] = "<svg/>";
            files.links[installedIcon] =
                "/opt/share/icons/hicolor/scalable/apps/com.vantorel.quenvor.svg";
        }
        if (c.folder[0] != '\0') {
            files.links["/opt/quenvor/quenvor"] = c.folder;
        }
        const std::string text = autostartEntryText();
        // The line break in front and the arguments behind tie the match to the whole line. A
        // space or a dollar sign puts the path in quotes, with the dollar escaped by two
        // backslashes in the file, and a percent sign is doubled, because a single one begins a
        // field code in a desktop entry.
        EXPECT_NE(text.find(std::string("\nExec=") + c.exec + " --in-panel\n"), std::string::npos)
            << c.situation << ":\n"
            << text;
        if (c.icon[0] == '\0') {
            EXPECT_EQ(text.find("Icon="), std::string::npos) << c.situation << ":\n" << text;
        } else {
            EXPECT_NE(text.find(std::string("\nIcon=") + c.icon + "\n"), std::string::npos)
                << c.situation << ":\n"
                << text;
        }
    }
}

// Where no session reads the entry (XDG_CONFIG_HOME elsewhere, as under `make run`), the
// entry says so, is disabled and never shows a check mark, whatever the preferences hold.
TEST_F(PanelTest, StartAtLoginDisabledWhereNoSessionReadsTheEntry) {
    const struct {
        const char* situation;
        const char* configuration;
        bool linkedToOwn;  // the folder is the user's own by another name
        bool read;
    } cases[] = {
        {"the user's own", "/home/user/.config", false, true},
        {"make run's folder", "/src/quenvor/build/run/config", false, false},
        {"a symlink to the user's own", "/home/user/cfg", true, true},
    };
    for (const auto& c : cases) {
        reset();
        files.configurationFolder = c.configuration;
        // Folders are compared after links are resolved, so another name for the user's own
        // ~/.config still counts as read.
        if (c.linkedToOwn) {
            files.links[c.configuration] = "/home/user/.config";
        }
        // The preference is on in every case, which shows that where the entry is not read the
        // check mark stays off in spite of it.
        files.files[std::string(c.configuration) + "/quenvor/quenvor.conf"] =
            "start-at-login=true\n";
        startPanel();
        const auto entry = std::find_if(icon.menu.begin(), icon.menu.end(),
                                        [](const auto& e) { return e.id == ENTRY_START_AT_LOGIN; });
        ASSERT_NE(entry, icon.menu.end());
        EXPECT_EQ(entry->text, c.read ? "Start at login"
                                      : "Start at login (not here: XDG_CONFIG_HOME is not "
                                        "~/.config)")
            << c.situation;
        EXPECT_EQ(icon.enabled[ENTRY_START_AT_LOGIN], c.read) << c.situation;
        EXPECT_EQ(icon.checked[ENTRY_START_AT_LOGIN], c.read) << c.situation;
        const std::string entryFile =
            std::string(c.configuration) + "/autostart/com.vantorel.quenvor.desktop";
        icon.handler(ENTRY_START_AT_LOGIN);  // a menu shown before: nothing where unread
        // The file is absent in both kinds of case, for different reasons: where the entry is
        // read, the choice has just switched it off; elsewhere the choice does nothing.
        EXPECT_EQ(files.files.count(entryFile), 0u) << c.situation;
        EXPECT_FALSE(icon.checked[ENTRY_START_AT_LOGIN]) << c.situation;
    }
}

TEST_F(PanelTest, BrokenAutostartFolderGivesOneLineAndNoBox) {
    files.replaceFails = true;  // a file where the folder should be, or a read-only one
    files.errorText = "Not a directory";
    icon.handler(ENTRY_START_AT_LOGIN);
    // The whole list is compared, so a second line about anything else would fail here too.
    EXPECT_EQ(diagnostics.lines,
              std::vector<std::string>{std::string("quenvor: cannot write the autostart entry ") +
                                       autostartFile + ": Not a directory"});
    EXPECT_FALSE(icon.checked[ENTRY_START_AT_LOGIN]) << "the mark says what is";
    EXPECT_FALSE(panelPreferences.startAtLogin);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PanelTest, CloseBoxHidesOnlyWhenWantedAndTheIconCanBringItBack) {
    const struct {
        bool keepRunning;
        bool tray;
        bool hides;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}};
    for (const auto& c : cases) {
        panelPreferences.keepRunningWhenClosed = c.keepRunning;
        icon.tray = c.tray;
        windows.calls.clear();
        // True means that the close was dealt with by hiding the window; false lets the closing go
        // on. Without a tray the window is not hidden even when wanted, since there would be no
        // icon to bring it back.
        EXPECT_EQ(mainWindowProc(window, WindowMessage{MessageKind::Close}), c.hides);
        EXPECT_EQ(windows.calls,
                  c.hides ? std::vector<std::string>{"hide"} : std::vector<std::string>{});
    }
}

TEST_F(PanelTest, InPanelStartShowsNoWindowWhereATrayExists) {
    const struct {
        std::vector<const char*> argv;
        bool tray;
        bool shown;
    } cases[] = {
        {{"quenvor"}, true, true},
        {{"quenvor", "--in-panel"}, true, false},
        {{"quenvor", "--in-panel"}, false, true},
        {{"quenvor", "-in-panel"}, true, true},
    };
    for (const auto& c : cases) {
        reset();
        // The icon is prepared by hand and not by startPanel(), because runQuenvor() does the
        // whole set-up itself. The tray has to be settled before that call, as it decides whether
        // the window is shown.
        icon = FakeStatusIcon();
        icon.tray = c.tray;
        ports.statusIcon = &icon;
        windows.quitCode = 0;
        // The list has no closing null pointer, so the count is the only bound on the arguments.
        // "-in-panel" with a single dash is not taken for the option, and the window is shown.
        runQuenvor(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(windows.visible[mainWindow], c.shown) << c.argv.back();
        EXPECT_TRUE(icon.shown);
    }
}

TEST_F(PanelTest, WithoutPowerSupplyEventsOneLine) {
    reset();
    // Set after reset() and without startPanel(), which would put a working event source in place
    // of this one and clear the failure.
    events.fails = true;
    icon = FakeStatusIcon();
    ports.statusIcon = &icon;
    ports.powerSupplyEvents = &events;
    setUpPanel(mainWindowProc);
    EXPECT_EQ(diagnostics.lines,
              std::vector<std::string>{"quenvor: no udev monitor of the power supplies: denied; "
                                       "the panel icon is refreshed once a minute"});
    EXPECT_TRUE(icon.shown) << "the icon still shows";
}

}  // namespace
