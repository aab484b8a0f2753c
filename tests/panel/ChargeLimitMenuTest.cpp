// The panel menu's "Charge Limit" submenu on fakes: which entries show for which machine,
// the check mark for each limit in effect, the requests each entry sends, and what the user
// is told of refusals, rounding and limits the firmware set back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeChargeLimitDialog.h"
#include "fakes/FakeChargeLimits.h"
#include "fakes/FakeStatusIcon.h"
#include "panel/ChargeLimitMenu.h"
#include "panel/PanelMenu.h"
#include "panel/PanelPreferences.h"
#include "support/EngineTest.h"

namespace {

// Tests seed or read this entry of the fake file store: one writes a remembered limit here before
// loading, others look here for what the menu saved.
constexpr const char* preferencesFile = "/home/user/.config/quenvor/quenvor.conf";

// Builds a battery as the port reports it. The brace list puts settable before hasStart, the
// reverse of the parameters. A battery that is not settable gets an empty limit whatever was
// passed, so battery("BAT2", {}, true, false) stands for one whose thresholds cannot be read.
BatteryChargeLimit battery(const char* name, ChargeLimit inEffect, bool hasStart = true,
                           bool settable = true) {
    return BatteryChargeLimit{name, std::string("Maker Pack ") + name, settable, hasStart,
                              settable ? inEffect : ChargeLimit{}};
}

class ChargeLimitMenuTest : public EngineTest {
  protected:
    // The base set-up comes first and TearDown undoes things in the opposite order. The menu's
    // state and panelPreferences outlive a test, so both are reset on either side of it; otherwise
    // a limit remembered in one test could raise a notice in the next.
    void SetUp() override {
        EngineTest::SetUp();
        forgetChargeLimitMenu();
        panelPreferences = PanelPreferences{};
        ports.statusIcon = &icon;
        ports.chargeLimits = &limits;
        ports.chargeLimitDialog = &dialog;
    }

    void TearDown() override {
        panelPreferences = PanelPreferences{};
        forgetChargeLimitMenu();
        EngineTest::TearDown();
    }

    // The icon is replaced by assignment, which drops the entries, check marks and visibility of
    // an earlier build while its address, held in ports.statusIcon, stays the same. Batteries and
    // manager must be set before the call.
    void build() {
        icon = FakeStatusIcon();
        buildChargeLimitMenu();
    }

    // An entry whose visibility was never set counts as shown. The count comes first because
    // operator[] alone would insert false and report the entry as hidden.
    bool shown(int entry) { return icon.visible.count(entry) == 0 || icon.visible[entry]; }

    // The entries a panel shows in the submenu, disabled ones in parentheses, "[x]" before
    // the checked one; empty when the submenu itself is hidden.
    std::vector<std::string> submenu() {
        std::vector<std::string> texts;
        if (!shown(ENTRY_CHARGE_LIMIT)) {
            return texts;
        }
        for (const FakeStatusIcon::Entry& entry : icon.menu) {
            if (entry.submenu != ENTRY_CHARGE_LIMIT || entry.id == 0 || !shown(entry.id)) {
                continue;
            }
            // A checkable entry with no recorded state reads as unchecked, since operator[]
            // inserts false. The mark goes on before the parentheses, so an entry both checked and
            // disabled reads "([x] Custom...)".
            std::string text =
                (entry.checkable && icon.checked[entry.id] ? "[x] " : "") + entry.text;
            texts.push_back(
                icon.enabled.count(entry.id) && !icon.enabled[entry.id] ? "(" + text + ")" : text);
        }
        return texts;
    }

    // Gives the same answer to each waiting request. The list is moved out first, so a request
    // made from within an answer would land in limits.asked without disturbing this loop; the
    // clear is there because a moved-from vector has no guaranteed content.
    void answerAll(ChargeLimitAnswer answer) {
        std::vector<FakeChargeLimits::Asked> asked = std::move(limits.asked);
        limits.asked.clear();
        for (FakeChargeLimits::Asked& one : asked) {
            one.answered(answer);
        }
    }

    FakeStatusIcon icon;
    FakeChargeLimits limits;
    FakeChargeLimitDialog dialog;
};

const std::vector<std::string> allEntries = {"Off",  "60 %",      "80 %",
                                             "90 %", "Custom...", "Charge to Full Once"};

// Compares the whole submenu in order, so an extra, missing or misplaced entry fails too. An empty
// list is what submenu() returns when the submenu itself is hidden.
TEST_F(ChargeLimitMenuTest, EntriesShowForTheBatteriesAndWhoManagesThem) {
    const struct {
        const char* situation;
        std::vector<BatteryChargeLimit> batteries;
        ChargeLimitManager manager;
        std::vector<std::string> entries;
    } cases[] = {
        {"no battery with thresholds", {}, ChargeLimitManager::Quenvor, {}},
        {"no battery with thresholds, TLP set up", {}, ChargeLimitManager::Tlp, {}},
        {"thresholds that cannot be read (ENODATA)",
         {battery("BAT0", {}, true, false)},
         ChargeLimitManager::Quenvor,
         {}},
        {"one battery, off",
         {battery("BAT0", {0, 100})},
         ChargeLimitManager::Quenvor,
         {"[x] Off", "60 %", "80 %", "90 %", "Custom...", "Charge to Full Once"}},
        {"TLP sets the thresholds",
         {battery("BAT0", {75, 80})},
         ChargeLimitManager::Tlp,
         {"(managed by TLP)"}},
        {"UPower sets the thresholds",
         {battery("BAT0", {75, 80})},
         ChargeLimitManager::UPower,
         {"(managed by UPower)"}},
    };
    for (const auto& c : cases) {
        limits.batteries = c.batteries;
        limits.managedBy = c.manager;
        build();
        EXPECT_EQ(submenu(), c.entries) << c.situation;
    }
}

// A preset is an end with a start five below it, so 75-80 checks "80 %" while 40-80 counts as
// custom. A battery without a start reports 0 there and is matched by its end alone. With several
// batteries a preset is checked only if the settable ones all agree on it.
TEST_F(ChargeLimitMenuTest, CheckMarkFollowsTheLimitInEffect) {
    const struct {
        const char* situation;
        std::vector<BatteryChargeLimit> batteries;
        const char* checked;
    } cases[] = {
        {"off", {battery("BAT0", {0, 100})}, "Off"},
        {"60 %", {battery("BAT0", {55, 60})}, "60 %"},
        {"80 %", {battery("BAT0", {75, 80})}, "80 %"},
        {"90 %", {battery("BAT0", {85, 90})}, "90 %"},
        {"80 % on a battery with only an end", {battery("BAT0", {0, 80}, false)}, "80 %"},
        {"an end of 80 with another start", {battery("BAT0", {40, 80})}, "Custom..."},
        {"no preset", {battery("BAT0", {50, 70})}, "Custom..."},
        {"two batteries at 80 %, one end-only",
         {battery("BAT0", {75, 80}), battery("BAT1", {0, 80}, false)},
         "80 %"},
        {"two batteries that differ",
         {battery("BAT0", {75, 80}), battery("BAT1", {0, 100})},
         "Custom..."},
        {"an unreadable battery beside a settable one",
         {battery("BAT0", {55, 60}), battery("BAT1", {}, true, false)},
         "60 %"},
    };
    for (const auto& c : cases) {
        limits.batteries = c.batteries;
        build();
        // Collects the checked entries and compares them with a list of one, so no mark and two
        // marks both fail. The prefix "[x] " is four characters long, hence substr(4).
        std::vector<std::string> checked;
        for (const std::string& entry : submenu()) {
            if (entry.starts_with("[x] ")) {
                checked.push_back(entry.substr(4));
            }
        }
        EXPECT_EQ(checked, std::vector<std::string>{c.checked}) << c.situation;
    }
}

// One entry is turned into one request for each battery that can be set. The limit depends on the
// battery: for "60 %", BAT0 is asked for 55-60 and BAT1, which has no start, for 0-60. BAT2 is not
// settable and gets no request.
TEST_F(ChargeLimitMenuTest, EachEntrySendsItsRequestsToEverySettableBattery) {
    using Change = ChargeLimits::Change;
    // The comparable part of a recorded request: the fake also keeps the answer callback, which
    // takes no part in the comparison.
    struct Request {
        Change what;
        std::string battery;
        ChargeLimit limit;
        bool operator==(const Request&) const = default;
    };
    const struct {
        int entry;
        std::vector<Request> requests;
    } cases[] = {
        {ENTRY_CHARGE_OFF, {{Change::Clear, "BAT0", {0, 100}}, {Change::Clear, "BAT1", {0, 100}}}},
        {ENTRY_CHARGE_60, {{Change::Set, "BAT0", {55, 60}}, {Change::Set, "BAT1", {0, 60}}}},
        {ENTRY_CHARGE_80, {{Change::Set, "BAT0", {75, 80}}, {Change::Set, "BAT1", {0, 80}}}},
        {ENTRY_CHARGE_90, {{Change::Set, "BAT0", {85, 90}}, {Change::Set, "BAT1", {0, 90}}}},
        {ENTRY_CHARGE_FULL_ONCE,
         {{Change::ChargeFullOnce, "BAT0", {0, 100}}, {Change::ChargeFullOnce, "BAT1", {0, 100}}}},
        {ENTRY_CHARGE_CUSTOM, {}},
    };
    for (const auto& c : cases) {
        // The limits of 50-70 and 0-70 match no preset, which is why "Custom..." carries the check
        // mark while the requests wait.
        limits.batteries = {battery("BAT0", {50, 70}), battery("BAT1", {0, 70}, false),
                            battery("BAT2", {}, true, false)};
        limits.asked.clear();
        build();
        EXPECT_TRUE(runChargeLimitEntry(c.entry));
        std::vector<Request> sent;
        for (const FakeChargeLimits::Asked& asked : limits.asked) {
            sent.push_back({asked.what, asked.battery, asked.limit});
        }
        EXPECT_EQ(sent, c.requests) << "entry " << c.entry;
        // While the requests wait, nothing can be chosen.
        if (!c.requests.empty()) {
            EXPECT_EQ(submenu(),
                      (std::vector<std::string>{"(Off)", "(60 %)", "(80 %)", "(90 %)",
                                                "([x] Custom...)", "(Charge to Full Once)"}));
            // The entry still reports itself as handled while requests wait, but sends nothing:
            // the number asked stays at two.
            EXPECT_TRUE(runChargeLimitEntry(ENTRY_CHARGE_OFF));
            EXPECT_EQ(limits.asked.size(), c.requests.size()) << "a second request meanwhile";
            answerAll(ChargeLimitAnswer{true, {0, 100}, ""});
        }
        // The fake's batteries are still at 70 after the answers, so "Off" comes back without a
        // check mark as well as without parentheses.
        EXPECT_EQ(submenu().front(), "Off") << "enabled again once answered";
    }
    // Counted over all six cases: only the custom entry opens the dialog.
    EXPECT_EQ(dialog.opened.size(), 1u);
    EXPECT_EQ(dialog.opened[0].size(), 2u) << "the dialog gets the settable batteries";
}

TEST_F(ChargeLimitMenuTest, ManagedElsewhereNothingIsEverWritten) {
    limits.batteries = {battery("BAT0", {0, 100})};
    limits.managedBy = ChargeLimitManager::Tlp;
    build();
    // Entries are run by their id, including ones the submenu does not show here, so the refusal
    // has to come from running them and not just from hiding them.
    for (const int entry : {ENTRY_CHARGE_OFF, ENTRY_CHARGE_80, ENTRY_CHARGE_FULL_ONCE,
                            ENTRY_CHARGE_CUSTOM, ENTRY_CHARGE_BY_TLP}) {
        runChargeLimitEntry(entry);
    }
    EXPECT_TRUE(limits.asked.empty());
    EXPECT_TRUE(dialog.opened.empty());

    // TLP set up while the dialog is open: what it applies is refused in the dialog.
    limits.managedBy = ChargeLimitManager::Quenvor;
    // The menu is not built again after the manager changes, so the dialog opens only if the
    // manager is looked up when the entry runs.
    runChargeLimitEntry(ENTRY_CHARGE_CUSTOM);
    ASSERT_TRUE(dialog.apply);
    limits.managedBy = ChargeLimitManager::Tlp;
    std::string refusal;
    // The refusal is read right after this call, so the callback has to run before apply returns.
    dialog.apply("BAT0", {75, 80},
                 [&refusal](const ChargeLimitAnswer& answer) { refusal = answer.error; });
    EXPECT_TRUE(limits.asked.empty());
    EXPECT_EQ(refusal, "Another program sets the charge limits here.");
}

// Answers are gathered until the last one is in and then grouped by sentence: BAT0 and BAT2 share
// one notice, BAT1 gets its own, making two notices for three refusals.
TEST_F(ChargeLimitMenuTest, RefusalIsToldAsTheHelpersSentence) {
    limits.batteries = {battery("BAT0", {0, 100}), battery("BAT1", {0, 100}),
                        battery("BAT2", {0, 100})};
    build();
    runChargeLimitEntry(ENTRY_CHARGE_80);
    // Stops the test here if a request is absent, since the next steps index the first three.
    ASSERT_EQ(limits.asked.size(), 3u);
    const std::string refused = "You are not allowed to change the charge limit.";
    limits.asked[0].answered(ChargeLimitAnswer{false, {}, refused});
    EXPECT_TRUE(notifier.posted.empty()) << "told once all are answered";
    limits.asked[1].answered(ChargeLimitAnswer{false, {}, "The battery is gone."});
    limits.asked[2].answered(ChargeLimitAnswer{false, {}, refused});
    limits.asked.clear();
    ASSERT_EQ(notifier.posted.size(), 2u) << "each sentence once";
    EXPECT_EQ(notifier.posted[0].summary, "BAT0, BAT2: the charge limit was not changed");
    EXPECT_EQ(notifier.posted[0].body, refused);
    EXPECT_EQ(notifier.posted[1].summary, "BAT1: the charge limit was not changed");
    EXPECT_TRUE(panelPreferences.chargeLimits.empty()) << "nothing remembered of a refusal";
    EXPECT_EQ(submenu().front(), "[x] Off");
}

TEST_F(ChargeLimitMenuTest, RoundedValuesAreToldAndRememberedAsTaken) {
    limits.batteries = {battery("BAT0", {0, 100})};
    build();
    runChargeLimitEntry(ENTRY_CHARGE_60);
    // The fake does not apply requests itself, so the test puts the rounded limit in effect before
    // the answer arrives, as a real battery would have it by then.
    limits.batteries = {battery("BAT0", {54, 60})};
    answerAll(ChargeLimitAnswer{true, {54, 60}, ""});
    ASSERT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(notifier.posted[0].body, "The battery took 54-60 % for the 55-60 % asked for.");
    EXPECT_EQ(files.files[preferencesFile].find("charge-limit-BAT0=54-60\n") != std::string::npos,
              true)
        << files.files[preferencesFile];
    // The refresh compares the limit in effect with the remembered one. Both are 54-60; had the
    // 55-60 asked for been remembered, they would differ.
    refreshChargeLimitMenu();
    EXPECT_EQ(notifier.posted.size(), 1u) << "the rounded value is no firmware reset";
}

// A reset shows as a remembered limit that is no longer in effect: 75-80 saved for BAT0 against
// 0-100 read. BAT1 is also at 0-100 but has nothing remembered, so it raises no notice.
TEST_F(ChargeLimitMenuTest, FirmwareSettingTheLimitBackIsToldOnce) {
    files.files[preferencesFile] = "blink-icon=true\ncharge-limit-BAT0=75-80\n";
    ASSERT_TRUE(loadPanelPreferences());
    limits.batteries = {battery("BAT0", {0, 100}), battery("BAT1", {0, 100})};
    build();  // after boot: the firmware reset BAT0
    refreshChargeLimitMenu();
    ASSERT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(notifier.posted[0].summary, "BAT0: the firmware set the limit back to 100 %");
    // Set again, reset again after a resume: told again, once the port's reading says so.
    limits.batteries[0].inEffect = {75, 80};
    ASSERT_TRUE(limits.changed) << "the menu watches the limits in effect";
    // This reading finds 75-80 in effect again and ends the reset already told. Without it the
    // next 0-100 would be the same reset continuing, and no second notice would be due.
    limits.changed();
    limits.batteries[0].inEffect = {0, 100};
    limits.changed();
    EXPECT_EQ(notifier.posted.size(), 2u);
}

// Both entries leave the battery at 0-100 but treat the saved limit differently: charging to full
// once keeps 75-80 remembered and still raises no notice, while "Off" forgets it in memory and in
// the file.
TEST_F(ChargeLimitMenuTest, ChargeToFullOnceAndOffAreNoFirmwareReset) {
    limits.batteries = {battery("BAT0", {75, 80})};
    panelPreferences.chargeLimits["BAT0"] = {75, 80};
    build();
    runChargeLimitEntry(ENTRY_CHARGE_FULL_ONCE);
    limits.batteries[0].inEffect = {0, 100};
    answerAll(ChargeLimitAnswer{true, {0, 100}, ""});
    refreshChargeLimitMenu();
    EXPECT_TRUE(notifier.posted.empty());
    EXPECT_EQ(panelPreferences.chargeLimits.count("BAT0"), 1u) << "the saved limit stays";

    runChargeLimitEntry(ENTRY_CHARGE_OFF);
    answerAll(ChargeLimitAnswer{true, {0, 100}, ""});
    EXPECT_TRUE(panelPreferences.chargeLimits.empty());
    EXPECT_EQ(files.files[preferencesFile].find("charge-limit"), std::string::npos);
    EXPECT_TRUE(notifier.posted.empty());
}

// The menu passes 80-70 on unchanged although the start is above the end. The answer returns
// through the callback given to apply, and no notification is posted, so the user is not told
// twice.
TEST_F(ChargeLimitMenuTest, DialogsRefusalIsLeftToTheDialog) {
    limits.batteries = {battery("BAT0", {75, 80})};
    build();
    runChargeLimitEntry(ENTRY_CHARGE_CUSTOM);
    ASSERT_TRUE(dialog.apply);
    std::vector<ChargeLimitAnswer> toDialog;
    dialog.apply("BAT0", {80, 70},
                 [&toDialog](const ChargeLimitAnswer& answer) { toDialog.push_back(answer); });
    ASSERT_EQ(limits.asked.size(), 1u);
    EXPECT_EQ(limits.asked[0].limit, (ChargeLimit{80, 70})) << "the helper judges the values";
    answerAll(ChargeLimitAnswer{false, {}, "The start must be below the end."});
    ASSERT_EQ(toDialog.size(), 1u);
    EXPECT_EQ(toDialog[0].error, "The start must be below the end.");
    EXPECT_TRUE(notifier.posted.empty());
}

// Works on text alone, without the fixture. Of the three limits read only 75-80 is kept: 80-70 has
// its start above its end, and "x" is no range.
TEST(ChargeLimitPreferences, KeptBesideTheOtherKeys) {
    PanelPreferences preferences;
    readPanelPreferences(
        "charge-limit-BAT0=75-80\ncharge-limit-BAT1=80-70\ncharge-limit-BAT2=x\nother=1\n",
        preferences);
    EXPECT_EQ(preferences.chargeLimits.size(), 1u) << "start at or above the end, or no limit";
    EXPECT_EQ(preferences.chargeLimits["BAT0"], (ChargeLimit{75, 80}));
    preferences.chargeLimits.erase("BAT0");
    preferences.chargeLimits["CMB1"] = {0, 60};
    // The second argument is the file's earlier text. Its unknown line other=1 is carried over,
    // the line for BAT0 goes because that battery is no longer in the map, and the known keys
    // follow with their current values.
    EXPECT_EQ(panelPreferencesText(preferences, "other=1\ncharge-limit-BAT0=75-80\n"),
              "other=1\nstart-at-login=false\nkeep-running-when-closed=false\n"
              "blink-icon=false\nshow-percentage=false\ncharge-limit-CMB1=0-60\n");
}

}  // namespace
