/*
 * Runs single sample ticks on fakes and checks what each leaves behind: the estimated rate and
 * times, the history ring, the alarm, the error box and the shared record. A typical test sets the
 * fake power reading and clock, opens a run with beginRun, calls sampleTick, then reads
 * monitorState, powerStatus and the fakes' logs. Hooks and counters are set up after beginRun, so
 * that they see the tick alone. The tests that loop over cases call reset() at the start of each
 * turn, so that no run or log carries over.
 */
#include "monitor/SampleTick.h"

#include <cstring>

#include "support/EngineTest.h"
#include "support/FailureStreak.h"

namespace {

// Marks a time the system does not know; cast to signed for the history it reads -1.
constexpr std::uint32_t unknown = 0xFFFFFFFF;

class SampleTickTest : public EngineTest {};

TEST_F(SampleTickTest, EstimatesFromTheStoredRate) {
    struct Case {
        const char* situation;
        std::uint8_t percent;
        std::uint32_t lifeTime;
        std::uint32_t fullLifeTime;
        std::int32_t startPercent;
        std::int32_t elapsedMs;
        float rate;
        std::uint32_t lifeTimeAfter;
        std::uint32_t fullLifeTimeAfter;
        float totalLifeHours;
    };
    // A time from the system sets the rate: 50 % over 7200 s is 0.0069444 %/s. The float lies just
    // above the true value, so 100 / rate cut to whole seconds is 14399, not 14400. Without a
    // system time the drop since the start counts: 80 to 70 in 600 s is 0.0166667 %/s, hence 70 /
    // rate = 4200 s left, 6000 s in full and 6000 / 3600 = 1.67 hours. With no drop or no elapsed
    // time the unknown marks stay.
    const Case cases[] = {
        {"system_time_7200s_at_50", 50, 7200, unknown, 50, 1000, 0.0069444445f, 7200, 14399, 4.0f},
        {"system_full_time_kept", 50, 7200, 20000, 50, 1000, 0.0069444445f, 7200, 20000, 4.0f},
        {"drop_80_to_70_in_600s", 70, unknown, unknown, 80, 600000, 0.016666666f, 4200, 6000,
         1.6666669f},
        {"lifetime_zero_counts_as_unknown", 70, 0, 0, 80, 600000, 0.016666666f, 4200, 6000,
         1.6666669f},
        {"charge_unchanged", 70, unknown, unknown, 70, 600000, 0.0f, unknown, unknown, 0.0f},
        {"charge_rising", 75, unknown, unknown, 70, 600000, -0.008333334f, unknown, unknown, 0.0f},
        {"first_tick_elapsed_zero", 70, unknown, unknown, 80, 0, 0.0f, unknown, unknown, 0.0f},
        {"unknown_percent_is_100", 255, unknown, unknown, 100, 60000, 0.0f, unknown, unknown, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        reset();
        power.status = {0, 0, c.percent, 0, c.lifeTime, c.fullLifeTime};
        clock.nowMs = 5000;
        // The start lies elapsedMs before the clock's 5000 and may be negative: 600000 ms gives
        // -595000.
        beginRun(c.startPercent, 5000 - c.elapsedMs);
        sampleTick(window);
        EXPECT_FLOAT_EQ(monitorState.ratePercentPerSec, c.rate);
        EXPECT_EQ(powerStatus.BatteryLifeTime, c.lifeTimeAfter);
        EXPECT_EQ(powerStatus.BatteryFullLifeTime, c.fullLifeTimeAfter);
        EXPECT_FLOAT_EQ(monitorState.totalLifeHours, c.totalLifeHours);
        // Both the live status and the history must hold the limited value, so a 255 is stored as
        // 100.
        const int percent = c.percent > 100 ? 100 : c.percent;
        EXPECT_EQ(powerStatus.BatteryLifePercent, percent);
        EXPECT_EQ(monitorState.history.historyPercent[0], percent);
        EXPECT_EQ(monitorState.history.historyRemainingSecs[0],
                  static_cast<std::int32_t>(c.lifeTimeAfter));
        EXPECT_FLOAT_EQ(monitorState.history.historyTotalLifeHours[0], c.totalLifeHours);
    }
}

// EXPECT_FLOAT_EQ lets a few units in the last place pass; this one does not, so a change in the
// precision of the arithmetic shows.
TEST_F(SampleTickTest, TheStoredRateItselfIsExact) {
    power.status = {0, 0, 50, 0, 7200, unknown};
    beginRun(50, 0);
    sampleTick(window);
    EXPECT_EQ(monitorState.ratePercentPerSec, 0.0069444445f);
}

// 1 % over 2147483647 s is about 4.7e-10 %/s, so 100 / rate is about 2.1e11 s. That fits no 32-bit
// field, and converting a float beyond the target's range is undefined, so the result has to stop
// at 0x7FFFFFFF.
TEST_F(SampleTickTest, HugeEstimatesStayInTheSignedRange) {
    power.status = {0, 0, 1, 0, 0x7FFFFFFF, unknown};  // 1 % left for 68 years
    beginRun(100, 0);
    sampleTick(window);
    EXPECT_GT(monitorState.ratePercentPerSec, 0.0f);
    EXPECT_EQ(powerStatus.BatteryFullLifeTime, 0x7FFFFFFFu) << "100 / rate is beyond 2^31";
    EXPECT_EQ(monitorState.history.historyRemainingSecs[0], 0x7FFFFFFF);
}

// The alarm plays when the charge is below the level, then stays quiet until the charge has been
// above it. With level 10, the charges 12, 9, 9, 10, 11, 9 play at samples 1 and 5, because the 11
// arms it again. In 9, 10, 9 the 10 is neither below nor above, so only sample 0 plays. Level 0
// cannot play, as no charge is below it.
TEST_F(SampleTickTest, AlarmPlaysOncePerFallBelowTheLevel) {
    struct Case {
        std::uint16_t level;
        std::vector<std::uint8_t> charges;
        std::vector<int> played;  // indexes of the samples that played the sound
    };
    const Case cases[] = {
        {10, {12, 9, 9, 10, 11, 9}, {1, 5}},
        {10, {9, 10, 9}, {0}},
        {0, {5, 0, 3}, {}},
        {100, {255, 99}, {1}},  // 255 counts as 100: not below 100
    };
    for (const Case& c : cases) {
        reset();
        settings.record.soundLevelPercent = c.level;
        std::strcpy(settings.record.soundFile, "/home/user/low.wav");
        beginRun(100, 0);
        std::vector<int> played;
        std::vector<int> notified;
        for (std::size_t i = 0; i < c.charges.size(); ++i) {
            power.status.BatteryLifePercent = c.charges[i];
            const std::size_t before = sound.played.size();
            const std::size_t postedBefore = notifier.posted.size();
            sampleTick(window);
            if (sound.played.size() != before) {
                played.push_back(static_cast<int>(i));
            }
            if (notifier.posted.size() != postedBefore) {
                notified.push_back(static_cast<int>(i));
            }
        }
        EXPECT_EQ(played, c.played) << "level " << c.level;
        EXPECT_EQ(notified, c.played) << "level " << c.level << ": one notification per sound";
        for (const std::string& file : sound.played) {
            EXPECT_EQ(file, "/home/user/low.wav");
        }
    }
}

TEST_F(SampleTickTest, AlarmNotificationTellsTheChargeAndTheTimeLeft) {
    struct Case {
        std::uint32_t lifeTime;  // as the system reports it
        const char* body;
    };
    // 4294959999 s is 1193044 h 26 min 39 s, the last value shown as a time; one second more reads
    // N/A. The run starts at the same 9 % that is read, so there is no drop to estimate from and
    // the reported value reaches the text. That is why a 0 shows as 00:00:00 here, while after a
    // drop an estimate would replace it.
    const Case cases[] = {
        {754, "Charge 9%, time remaining 00:12:34"},
        {0, "Charge 9%, time remaining 00:00:00"},
        {360000, "Charge 9%, time remaining 100:00:00"},
        {4294959999u, "Charge 9%, time remaining 1193044:26:39"},
        {4294960000u, "Charge 9%, time remaining N/A"},
        {unknown, "Charge 9%, time remaining N/A"},  // and no rate to estimate one from
    };
    for (const Case& c : cases) {
        reset();
        settings.record.soundLevelPercent = 10;
        // On A/C and charging (1 and 8) the alarm still goes off: a charge below the level is
        // enough.
        power.status = {1, 8, 9, 0, c.lifeTime, unknown};
        beginRun(9, 0);
        sampleTick(window);
        ASSERT_EQ(notifier.posted.size(), 1u) << c.lifeTime;
        EXPECT_EQ(notifier.posted[0].summary, "Low battery charge");
        EXPECT_EQ(notifier.posted[0].body, c.body);
        EXPECT_EQ(notifier.posted[0].urgency, NotificationUrgency::Critical);
    }
}

TEST_F(SampleTickTest, AlarmNotificationTellsTheEstimatedTimeLeft) {
    // The system knows no time: the tick's estimate from the run's drop is the one shown.
    settings.record.soundLevelPercent = 10;
    power.status = {0, 2, 8, 0, unknown, unknown};
    beginRun(10, 0);
    clock.nowMs = 100000;  // 2 % in 100 s: 400 s left at 8 %
    // The alarm has to come after the estimate within the tick; posted earlier, its text would
    // still say N/A.
    sampleTick(window);
    ASSERT_EQ(notifier.posted.size(), 1u);
    EXPECT_EQ(notifier.posted[0].body, "Charge 8%, time remaining 00:06:40");
}

TEST_F(SampleTickTest, SoundFileWithoutTerminatorIsBoundedToItsField) {
    // Fills the whole field, leaving no terminating null, so reading it as a plain C string would
    // run past its end.
    std::memset(settings.record.soundFile, 'a', sizeof settings.record.soundFile);
    settings.record.soundLevelPercent = 50;
    power.status.BatteryLifePercent = 10;
    beginRun(100, 0);
    sampleTick(window);
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(sound.played[0].size(), 256u);
}

// The sample counter goes up even for a failed read, but nothing is stored: historyNext stays 0
// and entry 0 keeps -1, the mark of an unused entry.
TEST_F(SampleTickTest, FailedPowerReadCountsAndStopsTheTick) {
    beginRun(100, 0);
    power.fails = true;
    const std::vector<std::string> callsBefore = driver.calls;
    sampleTick(window);
    EXPECT_EQ(monitorState.sampleCount, 1);
    EXPECT_EQ(monitorState.history.historyNext, 0);
    EXPECT_EQ(monitorState.history.historyPercent[0], -1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Error getting battery status.\n");
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(boxes.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(driver.calls, callsBefore) << "no query after the failure";
}

// Every failed tick shows its box; its cause goes to standard error once a streak of them.
TEST_F(SampleTickTest, FailedReadsSayTheirCauseOnceAStreak) {
    beginRun(100, 0);
    sampleTick(window);  // a read that works ends any streak before
    power.errorText = "/sys/class/power_supply: No such file or directory";
    const std::string told =
        "quenvor: Error getting battery status: /sys/class/power_supply: No such file or directory";
    expectCauseOnceAStreak(
        power.fails, [&] { sampleTick(window); }, boxes, diagnostics, told);
}

// The outer tick opens the box and five more fail inside it: six samples, one box. Once the box is
// closed, the next failure must be able to open another.
TEST_F(SampleTickTest, TicksDueWhileTheFailureBoxIsOpenShowNoFurtherBox) {
    beginRun(100, 0);
    power.fails = true;
    int nested = 0;
    boxes.whileOpen = [&] {
        for (; nested < 5; ++nested) {
            sampleTick(window);  // the sample timer fires inside the box's loop
        }
    };
    sampleTick(window);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(monitorState.sampleCount, 6);
    boxes.whileOpen = nullptr;
    sampleTick(window);
    EXPECT_EQ(boxes.shown.size(), 2u) << "a later failure shows its box again";
}

// historyNext is the entry to write next. Sample i goes to entry i with charge i % 100, so entry
// 999 holds 99 and the index returns to 0, while sampleCount does not wrap.
TEST_F(SampleTickTest, RingWrapsAfterAThousandSamples) {
    beginRun(100, 0);
    for (int i = 0; i < 1000; ++i) {
        power.status.BatteryLifePercent = static_cast<std::uint8_t>(i % 100);
        sampleTick(window);
    }
    EXPECT_EQ(monitorState.history.historyNext, 0) << "the 1000th sample went to entry 999";
    EXPECT_EQ(monitorState.history.historyPercent[999], 99);
    power.status.BatteryLifePercent = 42;
    sampleTick(window);
    EXPECT_EQ(monitorState.history.historyPercent[0], 42) << "the 1001st overwrites entry 0";
    EXPECT_EQ(monitorState.history.historyNext, 1);
    EXPECT_EQ(monitorState.sampleCount, 1001);
}

TEST_F(SampleTickTest, SampleTimeStampIsTheLocalTime) {
    beginRun(100, 0);
    clock.now = SystemTime{2004, 3, 4, 18, 23, 59, 58, 999};
    sampleTick(window);
    EXPECT_EQ(monitorState.history.historyTime[0].day, 18);
    EXPECT_EQ(monitorState.history.historyTime[0].milliseconds, 999);
}

// The record carries the raw reading while the tick limits its own copy, so the 255 must be kept
// apart from the 100 that ends up in powerStatus.
TEST_F(SampleTickTest, PublishesTheSystemsOwnPowerStatus) {
    sharedStatusBlock = std::make_unique<SharedStatusBlock>();
    power.status = {1, 255, 255, 0, unknown, unknown};
    beginRun(100, 0);
    sampleTick(window);
    SharedStatusRecord published;
    std::memcpy(&published, memory.sections[sharedSectionName].data(), sizeof published);
    EXPECT_EQ(published.valid, 1u);
    EXPECT_EQ(published.batteryCount, 0);
    EXPECT_EQ(published.powerStatus.BatteryLifePercent, 255) << "not clamped";
    EXPECT_EQ(published.powerStatus.BatteryLifeTime, unknown) << "no estimate";
    EXPECT_EQ(powerStatus.BatteryLifePercent, 100);
}

TEST_F(SampleTickTest, OneSnapshotFromThePowerReadToThePublication) {
    sharedStatusBlock = std::make_unique<SharedStatusBlock>();
    driver.interfaces = {FakeBatteryDriver::Interface{}};
    beginRun(100, 0);
    std::vector<std::string> seen;
    power.whileReading = [&] { seen.push_back("power " + std::to_string(driver.snapshotsAlive)); };
    driver.onCall = [&] {
        if (driver.calls.back() == "enumerate 0" || driver.calls.back() == "open 0") {
            seen.push_back(driver.calls.back() + " " + std::to_string(driver.snapshotsAlive));
        }
    };
    // Counted as a difference, since snapshots taken before this tick are not its own.
    const int takenBefore = driver.snapshotsTaken;
    sampleTick(window);
    // The query's own snapshot shares the tick's: two alive while the devices are read.
    EXPECT_EQ(seen, (std::vector<std::string>{"power 1", "power 2", "enumerate 0 2", "open 0 2"}));
    EXPECT_EQ(driver.snapshotsTaken - takenBefore, 2);
    EXPECT_EQ(driver.snapshotsAlive, 0) << "released once the record is published";
    // The hooks refer to locals of this test, so they come off before those go out of scope.
    driver.onCall = nullptr;
    power.whileReading = nullptr;
}

TEST_F(SampleTickTest, FailureBoxOpensWithoutALiveSnapshot) {
    beginRun(100, 0);
    power.fails = true;
    // The -1 tells a hook that never ran from one that saw no snapshot.
    int aliveWhileOpen = -1;
    boxes.whileOpen = [&] { aliveWhileOpen = driver.snapshotsAlive; };
    sampleTick(window);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(aliveWhileOpen, 0) << "ticks inside the box's loop must read the machine anew";
    boxes.whileOpen = nullptr;
}

TEST_F(SampleTickTest, RefreshesThePanelBeforeItPaintsTheChart) {
    beginRun(100, 0);
    sampleTick(window);
    EXPECT_EQ(displayCalls,
              (std::vector<std::string>{"refreshStatusPanel 4097", "paintChart 4097"}));
}

// Without a run the tick returns before the power read and the counter, so a stray timer costs
// nothing.
TEST_F(SampleTickTest, OutsideARunNothingHappens) {
    sampleTick(window);
    EXPECT_EQ(monitorState.sampleCount, 0);
    EXPECT_EQ(power.reads, 0);
}

}  // namespace
