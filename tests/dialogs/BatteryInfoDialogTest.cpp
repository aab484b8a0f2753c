/*
 * Drives the battery information dialog by sending messages to its procedure and reading what the
 * fake window system recorded. Create builds a slot set and fills the fields, a slot button
 * redisplays the held set, and button 10 replaces the set with a new one. Destroy releases it,
 * which has to happen before the fakes or drivers behind the ports go away. Two tests enter
 * through the main window's command instead and let scripted commands run the dialog to its end.
 */
#include "dialogs/BatteryInfoDialog.h"

#include <algorithm>
#include <fstream>
#include <functional>

#include "app/MainWindow.h"
#include "platform/linux/LinuxBatteryDriver.h"
#include "platform/linux/LinuxSystemPower.h"
#include "resources/BatteryInfoTemplate.h"
#include "resources/MainWindowIds.h"
#include "support/EngineTest.h"
#include "support/FixtureTree.h"
#include "support/ReportingBattery.h"

namespace {

using Level = BatteryInformationLevel;
using Interface = FakeBatteryDriver::Interface;

// The value fields, in the order of the dialog's rows, and the percentage text.
constexpr int valueFields[] = {1003, 1022, 1025, 1038, 1041, 1039, 1040, 1042, 1043, 1044,
                               1045, 1046, 1047, 1053, 1048, 1049, 1050, 1051, 1052, 1023};
// Indexed by slot. The identifiers are not consecutive: 1025 is the device-name field, so a slot's
// button cannot be computed by adding to 1024.
constexpr int slotButtons[] = {1024, 1026, 1027, 1028};

// A system battery that reports everything (critical bias 100 mW).
Interface fullBattery() {
    return reportingBattery();
}

// Changes one information record of a scripted battery in place.
void changeInformation(Interface& battery, const std::function<void(BatteryInformation&)>& f) {
    // The scripted answer is stored as raw bytes, so the record is copied out, changed and stored
    // again. at() throws if the battery has no information answer, so this must come before any
    // erasing of it.
    BatteryInformation info{};
    auto& bytes = battery.answers.at(Level::BatteryInformation);
    std::memcpy(&info, bytes.data(), sizeof info);
    f(info);
    battery.setInformation(info);
}

// Adds a dialog handle, message shorthands and readers for the recorded window state to
// EngineTest. Tests call open() after scripting the driver, because the first query happens during
// Create.
class BatteryInfoDialogTest : public EngineTest {
  protected:
    static constexpr WindowHandle dialog = 0x2000;

    void SetUp() override {
        EngineTest::SetUp();
        mainWindow = window;
        // Starts on battery power, since on mains a valid estimate is shown as "A/C Power" and not
        // as a number.
        power.status.ACLineStatus = AC_LINE_OFFLINE;
    }
    // The dialog's set goes before the fakes it uses.
    void TearDown() override {
        close();
        EngineTest::TearDown();
    }
    // A fresh start for one case of a table.
    void restart() {
        // The set must go before the fakes are reset. The first case of a table calls this with no
        // dialog open, so Destroy has to be accepted then too.
        close();
        reset();
        mainWindow = window;
        power.status.ACLineStatus = AC_LINE_OFFLINE;
    }

    // Sends only Create. No message loop runs, so the fields can be read as soon as this returns.
    void open() { batteryInfoDialogProc(dialog, WindowMessage{MessageKind::Create}); }
    void click(int id) {
        batteryInfoDialogProc(dialog, WindowMessage{MessageKind::Command, id, NOTIFY_CLICKED});
    }
    void close() { batteryInfoDialogProc(dialog, WindowMessage{MessageKind::Destroy}); }

    // Indexing adds an entry that is not there yet, so a field that was never written reads as an
    // empty string. A test expecting "" cannot tell the two apart.
    std::string text(int id) { return windows.texts[{dialog, id}]; }
    bool enabled(int id) { return windows.enabled[{dialog, id}]; }
    int bar() { return windows.progress[{dialog, 1031}].position; }

    // Counts exact matches of the whole log entry, so an entry that carries an index must be given
    // with it.
    int driverCalls(const std::string& call) {
        return static_cast<int>(std::count(driver.calls.begin(), driver.calls.end(), call));
    }
};

TEST_F(BatteryInfoDialogTest, OpensFromTheMainWindowAndEndsWithCloseOrEscape) {
    // The rectangles hold edges, not sizes. The main window is 609 by 444 with its centre at
    // 404.5, 322; taking off half of 360 by 520 gives 224.5, 62, recorded as 224,62.
    windows.windowRects[window] = Rect{100, 100, 709, 544};
    windows.windowRects[dialog] = Rect{0, 0, 360, 520};
    for (const int id : std::initializer_list<int>{8, ID_CANCEL}) {
        windows.calls.clear();
        // Selects a slot, refreshes, ends the dialog, and then offers the help button. That last
        // command must not be carried out, because the dialog has already ended.
        windows.scriptedCommands = {1026, 10, id, 9};
        mainWindowProc(window, WindowMessage{MessageKind::Command, ID_BATTERY_INFO, 0});
        EXPECT_EQ(windows.calls.front(), "dialog BatInfo");
        EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "move 224,62"),
                  windows.calls.end())
            << "centred on the main window";
        EXPECT_EQ(windows.dialogResults[dialog], 0);
        EXPECT_TRUE(help.shown.empty()) << "nothing runs after the end";
        // Removes the result so that the second way of ending cannot pass on the first one's.
        windows.dialogResults.clear();
    }
}

TEST_F(BatteryInfoDialogTest, SetUpOfTheBarAndTheSlotIcons) {
    // Nothing is scripted in the driver, so this set-up cannot depend on a battery being present.
    open();
    const FakeWindowSystem::Progress& progress = windows.progress[{dialog, 1031}];
    EXPECT_EQ(progress.low, 0);
    EXPECT_EQ(progress.high, 100);
    EXPECT_EQ(progress.step, 1);
    EXPECT_EQ(progress.bar, (Rgb{230, 0, 0}));
    EXPECT_EQ(progress.background, (Rgb{0, 0, 0}));
    for (int slot = 0; slot < 4; ++slot) {
        // Slots count from 0 in the code, but from 1 in the icon names and captions.
        EXPECT_EQ((windows.buttonIcons[{dialog, slotButtons[slot]}]),
                  "Slot" + std::to_string(slot + 1));
    }
}

TEST_F(BatteryInfoDialogTest, NoBatteryAtAll) {
    // The two causes differ inside the set, one without a device set and one with an empty one,
    // yet the dialog must look the same for both.
    for (const bool createFails : {false, true}) {
        restart();
        driver.createFails = createFails;  // no battery class at all, or no device in it
        open();
        for (const int id : slotButtons) {
            EXPECT_FALSE(enabled(id)) << id;
        }
        EXPECT_EQ(text(1029), "Select a battery slot (0 Slots and 0 Batteries available)");
        for (const int id : valueFields) {
            EXPECT_EQ(text(id), "N/A") << id;
        }
        EXPECT_EQ(bar(), 0);
        EXPECT_EQ(text(1030), "Battery Information (Slot 1)");
        // Only the slot buttons depend on devices. Closing, refreshing and help stay available, so
        // a battery added later can still be found.
        for (const int id : {8, 10, 9}) {
            EXPECT_TRUE(enabled(id)) << id;
        }
    }
}

TEST_F(BatteryInfoDialogTest, EveryValueOfAFullBattery) {
    driver.interfaces = {fullBattery()};
    open();
    // Covers the value fields and both captions. The percentage is 25000 of 40000, and the date is
    // written without leading zeros.
    const std::pair<int, const char*> expected[] = {
        {1003, "Discharging"},
        {1022, "SMP"},
        {1025, "5B10W13930"},
        {1038, "1234"},
        {1041, "SMP5B10W139301234"},
        {1039, "7200"},
        {1040, "2981"},
        {1042, "2003-3-7"},
        {1043, "Normal operation"},
        {1044, "Yes"},
        {1045, "Lithium Ion"},
        {1046, "57000 mWh"},
        {1047, "40000 mWh"},
        {1053, "25000 mWh"},
        {1048, "W: 2500 / L: 400"},
        {1049, "100"},
        {1050, "120"},
        {1051, "11.10 Volts"},
        {1052, "-12500 mW"},
        {1023, "62.5%"},
        {1030, "Battery Information (Slot 1)"},
        {1029, "Select a battery slot (1 Slots and 1 Batteries available)"},
    };
    for (const auto& [id, value] : expected) {
        EXPECT_EQ(text(id), value) << id;
    }
    // The bar takes whole numbers, so 62.5 is truncated to 62 while the text keeps one decimal.
    EXPECT_EQ(bar(), 62);
}

// One change to the full battery (or to the system's power status) and the texts it gives.
TEST_F(BatteryInfoDialogTest, FieldRules) {
    // Wraps a change to the information record in the signature the table uses, so a row states
    // only what differs from the full battery.
    const auto info = [](std::function<void(BatteryInformation&)> f) {
        return [f](Interface& b, SystemPowerStatus&) { changeInformation(b, f); };
    };
    // Dereferences the optional status, so it fits only a battery that still has one.
    const auto state = [](std::function<void(BatteryStatus&)> f) {
        return [f](Interface& b, SystemPowerStatus&) { f(*b.status); };
    };
    // Adds the flag and keeps the others, so the battery remains a system battery. The row using
    // it expects new units in 1046, 1047 and 1052, with 1053 still in mWh.
    const auto relative =
        info([](BatteryInformation& i) { i.Capabilities |= BATTERY_CAPACITY_RELATIVE; });
    // Each row names only the fields its change affects. Voltages are rounded to two decimals:
    // 16805 millivolts are 16.805 volts, shown as 16.81. A chemistry code without a name gives an
    // empty text, whereas a missing information record gives "N/A".
    const struct {
        const char* what;
        std::function<void(Interface&, SystemPowerStatus&)> change;
        std::vector<std::pair<int, const char*>> expected;
    } cases[] = {
        {"relative units",
         relative,
         {{1046, "57000 Units"},
          {1047, "40000 Units"},
          {1053, "25000 mWh"},
          {1052, "-12500 Units/h"}}},
        {"no information: the rate in mW",
         [](Interface& b, SystemPowerStatus&) { b.answers.erase(Level::BatteryInformation); },
         {{1052, "-12500 mW"}, {1046, "N/A"}, {1045, "N/A"}, {1043, "N/A"}, {1049, "N/A"}}},
        {"cycle count 0", info([](BatteryInformation& i) { i.CycleCount = 0; }), {{1050, "N/A"}}},
        {"critical bias 0",
         info([](BatteryInformation& i) { i.CriticalBias = 0; }),
         {{1049, "None"}}},
        {"primary cell", info([](BatteryInformation& i) { i.Technology = 0; }), {{1044, "No"}}},
        {"unknown chemistry",
         info([](BatteryInformation& i) { std::memcpy(i.Chemistry, "LiPo", 4); }),
         {{1045, ""}}},
        {"chemistry in other letter case",
         info([](BatteryInformation& i) { std::memcpy(i.Chemistry, "lion", 4); }),
         {{1045, ""}}},
        {"RAM ending in a zero byte",
         info([](BatteryInformation& i) { std::memcpy(i.Chemistry, "RAM\0", 4); }),
         {{1045, "Alkaline-Manganese"}}},
        {"RAM followed by another byte",
         info([](BatteryInformation& i) { std::memcpy(i.Chemistry, "RAMx", 4); }),
         {{1045, ""}}},
        {"short-term battery",
         info([](BatteryInformation& i) { i.Capabilities |= BATTERY_IS_SHORT_TERM; }),
         {{1043, "Fail safe"}}},
        {"neither system nor short-term battery",
         info([](BatteryInformation& i) { i.Capabilities = 0; }),
         {{1043, "N/A"}}},
        {"16805 millivolts",
         state([](BatteryStatus& s) { s.Voltage = 16805; }),
         {{1051, "16.81 Volts"}}},
        {"voltage unknown",
         state([](BatteryStatus& s) { s.Voltage = BATTERY_UNKNOWN_VOLTAGE; }),
         {{1051, "N/A"}}},
        {"capacity unknown",
         state([](BatteryStatus& s) { s.Capacity = BATTERY_UNKNOWN_CAPACITY; }),
         {{1053, "N/A"}, {1023, "0.0%"}}},
        {"rate unknown",
         state([](BatteryStatus& s) { s.Rate = BATTERY_UNKNOWN_RATE; }),
         {{1052, "N/A"}}},
        {"charging", state([](BatteryStatus& s) { s.Rate = 8000; }), {{1052, "8000 mW"}}},
        {"on mains with a valid estimate",
         [](Interface&, SystemPowerStatus& p) { p.ACLineStatus = AC_LINE_ONLINE; },
         {{1039, "A/C Power"}}},
        {"mains state unknown",
         [](Interface&, SystemPowerStatus& p) { p.ACLineStatus = AC_LINE_UNKNOWN; },
         {{1039, "7200"}}},
        {"estimate unknown while not in use",
         [](Interface& b, SystemPowerStatus&) {
             // The request succeeds but its answer is "unknown", which is not the same as a failed
             // request. Only then does the power state decide the text: 0 gives "Not in use",
             // discharging gives "N/A".
             b.setValue(Level::BatteryEstimatedTime, BATTERY_UNKNOWN_TIME);
             b.status->PowerState = 0;
         },
         {{1039, "Not in use"}, {1003, "Not in use"}}},
        {"estimate unknown while discharging",
         [](Interface& b, SystemPowerStatus&) {
             b.setValue(Level::BatteryEstimatedTime, BATTERY_UNKNOWN_TIME);
         },
         {{1039, "N/A"}}},
        {"estimate unknown and no status",
         [](Interface& b, SystemPowerStatus&) {
             b.setValue(Level::BatteryEstimatedTime, BATTERY_UNKNOWN_TIME);
             // With no status there is no power state to consult, so the unknown estimate becomes
             // "N/A", as do the fields taken from the status itself.
             b.status.reset();
         },
         {{1039, "N/A"}, {1003, "N/A"}, {1051, "N/A"}, {1052, "N/A"}, {1053, "N/A"}}},
        {"no estimate on mains",
         [](Interface& b, SystemPowerStatus& p) {
             // Failure of the request comes before the mains check: even with mains online the
             // field shows "N/A" and not "A/C Power".
             b.answers.erase(Level::BatteryEstimatedTime);
             p.ACLineStatus = AC_LINE_ONLINE;
         },
         {{1039, "N/A"}}},
        {"texts and date missing",
         [](Interface& b, SystemPowerStatus&) {
             for (const Level level : {Level::BatteryManufactureName, Level::BatteryDeviceName,
                                       Level::BatterySerialNumber, Level::BatteryUniqueID,
                                       Level::BatteryManufactureDate, Level::BatteryTemperature}) {
                 // Each of these answers has its own request, so removing them leaves the
                 // information and status fields unaffected.
                 b.answers.erase(level);
             }
         },
         {{1022, "N/A"},
          {1025, "N/A"},
          {1038, "N/A"},
          {1041, "N/A"},
          {1042, "N/A"},
          {1040, "N/A"}}},
        {"an empty manufacturer text",
         [](Interface& b, SystemPowerStatus&) { b.setText(Level::BatteryManufactureName, u""); },
         {{1022, ""}}},
        {"date of the last day of a year",
         [](Interface& b, SystemPowerStatus&) {
             // Day, month, year in the record, but year first in the text.
             b.setDate(BatteryManufactureDate{31, 12, 1999});
         },
         {{1042, "1999-12-31"}}},
    };
    for (const auto& c : cases) {
        // Must come before the script is written, because restart() sets the power status back to
        // battery operation and would undo a row's change.
        restart();
        driver.interfaces = {fullBattery()};
        c.change(driver.interfaces[0], power.status);
        open();
        for (const auto& [id, value] : c.expected) {
            EXPECT_EQ(text(id), value) << c.what << ", field " << id;
        }
    }
}

// The state is matched as one number and not bit by bit. 5 is listed as charging and 10 as
// critical, while 3, 6 and 9 combine the same bits and still give "N/A".
TEST_F(BatteryInfoDialogTest, StatusComparedAsAWholeValue) {
    const std::pair<std::uint32_t, const char*> cases[] = {
        {0, "Not in use"}, {1, "A/C Powered"},  {2, "Discharging"}, {3, "N/A"},
        {4, "Charging"},   {5, "Charging"},     {6, "N/A"},         {7, "N/A"},
        {8, "Critical"},   {9, "N/A"},          {10, "Critical"},   {11, "N/A"},
        {12, "N/A"},       {0x80000000, "N/A"},
    };
    driver.interfaces = {fullBattery()};
    for (const auto& [powerState, expected] : cases) {
        // Edits the scripted battery in place; the open() that follows builds a new set and so
        // picks the change up.
        driver.interfaces[0].status->PowerState = powerState;
        open();
        EXPECT_EQ(text(1003), expected) << powerState;
        close();
    }
}

// The set computes the percentage only when both requests succeed; the text follows the
// information flag, the bar the status flag, and every refresh starts from a new set.
TEST_F(BatteryInfoDialogTest, PercentageTextAndBarFollowTheirOwnFlags) {
    driver.interfaces = {fullBattery()};
    open();
    EXPECT_EQ(text(1023), "62.5%");
    EXPECT_EQ(bar(), 62);

    // Information still succeeds, so the text keeps showing a number, but without a capacity that
    // number is 0.0.
    driver.interfaces[0].status.reset();
    click(10);
    EXPECT_EQ(text(1023), "0.0%") << "a new set's percentage, not the last one's";
    EXPECT_EQ(bar(), 0);

    // Restores the status before removing the information, so only one of the two requests fails
    // at a time.
    driver.interfaces[0] = fullBattery();
    driver.interfaces[0].answers.erase(Level::BatteryInformation);
    click(10);
    EXPECT_EQ(text(1023), "N/A");
    EXPECT_EQ(bar(), 0);
}

TEST_F(BatteryInfoDialogTest, BarPositionIsDefinedForEveryPercentage) {
    // The expected position is the truncated percentage with no upper limit: 39999 of 40000 is
    // 99.9975 and gives 99, and 4294967294 of 40000 is about 10737418.2 percent, which still fits
    // an int.
    const std::pair<std::uint32_t, int> cases[] = {
        {39999, 99},             // 99.9975 % truncates
        {40000, 100},            // full
        {80000, 200},            // more than full: the bar keeps it to its range itself
        {0xFFFFFFFE, 10737418},  // far more than full
    };
    driver.interfaces = {fullBattery()};
    for (const auto& [capacity, position] : cases) {
        driver.interfaces[0].status->Capacity = capacity;
        open();
        EXPECT_EQ(bar(), position) << capacity;
        close();
    }
}

TEST_F(BatteryInfoDialogTest, SlotButtonsFollowTheDeviceCount) {
    // Runs one past the four slots, to show that a fifth device changes neither the buttons nor
    // the caption.
    for (int devices = 0; devices <= 5; ++devices) {
        restart();
        driver.interfaces.assign(devices, fullBattery());
        if (devices > 0) {
            driver.interfaces[0].tagFails = true;  // an empty bay is still a slot
        }
        open();
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(enabled(slotButtons[slot]), slot < devices) << devices << " devices";
        }
        // The first device is always the empty bay, so batteries are one fewer than slots: 5
        // devices give 4 slots and 3 batteries. The lower limit of 0 covers the case without
        // devices.
        const int slots = std::min(devices, 4);
        const int batteries = std::max(slots - 1, 0);
        EXPECT_EQ(text(1029), "Select a battery slot (" + std::to_string(slots) + " Slots and " +
                                  std::to_string(batteries) + " Batteries available)");
    }
}

TEST_F(BatteryInfoDialogTest, RefreshDisablesTheButtonsWhileItQueries) {
    driver.interfaces = {fullBattery(), fullBattery()};
    open();
    // Both logs are emptied after opening, so what follows belongs to the refresh alone.
    windows.calls.clear();
    driver.calls.clear();
    click(10);
    // With two devices, slots 4 and 3 are disabled and slots 2 and 1 enabled, in that order. The
    // three command buttons are disabled first and enabled last, so they enclose the whole
    // refresh.
    const std::vector<std::string> expected = {
        "disable 8",   "disable 10",  "disable 9", "disable 1028", "disable 1027",
        "enable 1026", "enable 1024", "enable 8",  "enable 10",    "enable 9",
    };
    EXPECT_EQ(windows.calls, expected);
    EXPECT_EQ(driver.calls.front(), "destroy") << "the last set goes before the new query";
    EXPECT_EQ(driverCalls("create"), 1);
}

TEST_F(BatteryInfoDialogTest, SlotChoiceRedisplaysTheHeldSetAndOutlivesRefreshes) {
    Interface second = fullBattery();
    // A different manufacturer makes it visible which slot's data is on display.
    second.setText(Level::BatteryManufactureName, u"LGC");
    driver.interfaces = {fullBattery(), second};
    open();
    click(1026);
    EXPECT_EQ(text(1022), "LGC");
    EXPECT_EQ(text(1030), "Battery Information (Slot 2)");

    // The battery goes: a slot click shows what the last query held, without a query.
    driver.interfaces.pop_back();
    // Emptied so that any driver call made by the two slot clicks would show.
    driver.calls.clear();
    click(1024);
    click(1026);
    EXPECT_TRUE(driver.calls.empty());
    EXPECT_EQ(text(1022), "LGC");

    // The next refresh finds it gone; the slot stays selected.
    click(10);
    EXPECT_EQ(text(1030), "Battery Information (Slot 2)");
    for (const int id : valueFields) {
        EXPECT_EQ(text(id), "N/A") << id;
    }
    EXPECT_EQ(bar(), 0);
    // The selection stays on slot 2 although its button is now disabled, so the empty fields
    // belong to a slot that cannot be clicked again.
    EXPECT_FALSE(enabled(1026));
    EXPECT_EQ(text(1029), "Select a battery slot (1 Slots and 1 Batteries available)");

    // Closed and opened again: the first slot.
    close();
    // The selected slot outlasts a refresh but not the dialog: opening again starts at slot 1.
    open();
    EXPECT_EQ(text(1030), "Battery Information (Slot 1)");
    EXPECT_EQ(text(1022), "SMP");
}

TEST_F(BatteryInfoDialogTest, EmptyBaySlotShowsNotAvailable) {
    // The second interface opens but yields no tag, so no values are requested from it. It counts
    // as a slot, and its button works.
    driver.interfaces = {fullBattery(), Interface{}};
    driver.interfaces[1].tagFails = true;
    open();
    EXPECT_TRUE(enabled(1026));
    click(1026);
    for (const int id : valueFields) {
        EXPECT_EQ(text(id), "N/A") << id;
    }
    EXPECT_EQ(bar(), 0);
    EXPECT_EQ(text(1030), "Battery Information (Slot 2)");
}

// The dialog's set is its own: a run's set is neither queried nor changed, and the
// dialog's goes with it.
TEST_F(BatteryInfoDialogTest, OwnSetLeavesTheRunsSetAlone) {
    driver.interfaces = {fullBattery()};
    // Gives the run a set of its own while only one battery exists. The second battery is added
    // afterwards, so a count of 1 or 2 tells which set was queried.
    beginRun(62, 0);
    const BatterySlotSet* runSet = monitorState.runSlotSet.get();
    driver.interfaces.push_back(fullBattery());
    // Leaves the run's own "create" out of the counts below.
    driver.calls.clear();
    // Refresh, slot 2, refresh, close.
    windows.scriptedCommands = {10, 1026, 10, 8};
    mainWindowProc(window, WindowMessage{MessageKind::Command, ID_BATTERY_INFO, 0});
    EXPECT_EQ(text(1029), "Select a battery slot (2 Slots and 2 Batteries available)");
    EXPECT_EQ(monitorState.runSlotSet.get(), runSet);
    EXPECT_EQ(runSet->deviceCount, 1) << "the run's set was not queried";
    // One on opening and one for each of the two refreshes.
    EXPECT_EQ(driverCalls("create"), 3);
    EXPECT_EQ(driverCalls("destroy"), 3) << "each refresh's set, and the last at the end";
    EXPECT_EQ(driver.openDevices, 0);
}

TEST_F(BatteryInfoDialogTest, DriverTextsAreCleanedAndCutOnACharacterBoundary) {
    std::string wholeCharacters;
    for (int i = 0; i < 127; ++i) {
        wholeCharacters += "\xC3\xA9";  // 127 two-byte characters fit in 255 bytes, 128 do not
    }
    // The shown text is limited to 255 bytes, so 256 one-byte letters lose the last one. Control
    // characters disappear, while an unpaired surrogate becomes a question mark.
    const struct {
        std::u16string text;
        std::string shown;
    } cases[] = {
        {u"SMP\n\tX\x01Y\x7F\x85Z", "SMPXYZ"},  // C0, DEL and C1 control characters
        {u"A\xD800"
         u"B",
         "A?B"},                                            // an unpaired surrogate
        {std::u16string(256, u'\u00E9'), wholeCharacters},  // 512 bytes, no terminator
        {std::u16string(256, u'x'), std::string(255, 'x')},
        {u"Caf\u00E9 \U0001F50B", "Caf\xC3\xA9 \xF0\x9F\x94\x8B"},
    };
    for (const auto& c : cases) {
        driver.interfaces = {fullBattery()};
        driver.interfaces[0].setText(Level::BatteryManufactureName, c.text);
        // The same text goes into a second field, so the cleaning and the limit are checked for
        // both.
        driver.interfaces[0].setText(Level::BatteryUniqueID, c.text);
        open();
        EXPECT_EQ(text(1022), c.shown);
        EXPECT_EQ(text(1041), c.shown);
        close();
    }
}

// A kernel text with bytes that are not UTF-8, control characters and 300 bytes, through
// the Linux driver: shown cleaned and cut after whole characters.
TEST_F(BatteryInfoDialogTest, KernelTextShownCleanedAndCut) {
    ScratchTree tree;
    // The fixture is copied to a scratch tree because the test rewrites two of its files.
    tree.copyFrom(ownFixture("two-batteries-discharging"));
    // The invalid byte, the control character and the tab are all dropped, which leaves SMP. Those
    // 3 bytes plus 126 two-byte characters make exactly 255.
    std::string raw = "\xFFS\x01M\tP";
    std::string shown = "SMP";
    for (int i = 0; i < 150; ++i) {
        raw += "\xC3\xA9";
        shown += i < 126 ? "\xC3\xA9" : "";  // 255 bytes of whole characters
    }
    // The text is placed both here and in the uevent file, so the result does not depend on which
    // of them is read.
    tree.write("BAT0/manufacturer", raw + "\n");
    std::ifstream in(tree.path() + "/BAT0/uevent");
    std::string uevent, line;
    // getline removes the line ends, so each is added back. Every line except the manufacturer's
    // is carried over unchanged.
    while (std::getline(in, line)) {
        uevent +=
            (line.starts_with("POWER_SUPPLY_MANUFACTURER=") ? "POWER_SUPPLY_MANUFACTURER=" + raw
                                                            : line) +
            "\n";
    }
    tree.write("BAT0/uevent", uevent);
    LinuxBatteryDriver linuxDriver(tree.path());
    LinuxSystemPower linuxPower(tree.path());
    // Replaces the fakes before the dialog opens, so its set is built on the Linux driver.
    ports.batteryDriver = &linuxDriver;
    ports.systemPower = &linuxPower;
    open();
    EXPECT_EQ(text(1022), shown);
    // An untouched field still reads normally, so the altered line has not upset the rest of the
    // record.
    EXPECT_EQ(text(1025), "5B10W13930");
    // Must happen inside the test body: linuxDriver and linuxPower are locals that end before
    // TearDown, and the dialog's set still uses them.
    close();
}

TEST_F(BatteryInfoDialogTest, HelpOpensTheBatteryTopicOverTheDialog) {
    open();
    click(9);
    ASSERT_EQ(help.shown.size(), 1u);
    EXPECT_EQ(help.shown[0].second, 2002);
    // With the help file unreadable, the same button shows a message box, which has to belong to
    // the dialog and not to the main window.
    help.fileReadable = false;
    click(9);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].owner, dialog);
}

TEST_F(BatteryInfoDialogTest, CommandsByIdentifierAlone) {
    driver.interfaces = {fullBattery(), fullBattery()};
    open();
    // Uses a notification code other than the click code; the slot is still selected, because only
    // the identifier is examined.
    batteryInfoDialogProc(dialog, WindowMessage{MessageKind::Command, 1026, 5});
    EXPECT_EQ(text(1030), "Battery Information (Slot 2)");
    // An identifier that is not a button must be returned as unhandled and must leave the selected
    // slot alone.
    EXPECT_FALSE(batteryInfoDialogProc(dialog, WindowMessage{MessageKind::Command, 1025, 0}))
        << "the device-name field is not a button";
    EXPECT_EQ(text(1030), "Battery Information (Slot 2)");
}

}  // namespace
