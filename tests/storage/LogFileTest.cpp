/*
 * Checks the text log built from the sample ring and the slot descriptions: its exact bytes, its
 * order, and the boxes and editor launch that go with writing it. A test puts samples straight
 * into monitorState.history through store(), or drives sampleTick after beginRun, then compares
 * the string from logText or the in-memory file that writeLog leaves under logFilePath. The
 * fixture's files, boxes, shell and diagnostics record effects, so a test reads back what a user
 * would have met. The second argument of writeLog picks the mode: 1 is quiet, 0 is a request to
 * view the log.
 */
#include "storage/LogFile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "monitor/SampleTick.h"
#include "support/EngineTest.h"
#include "support/FailureStreak.h"

namespace {

// The whole log when no slot has a line and no sample is stored. Tests that fill no slot skip
// header.size() bytes to reach the first sample line, so new heading text has to be entered here
// as well.
const std::string header =
    "Unique ID, Manufacturer, Chemistry, Voltage (Volts)\r\n"
    "\r\n"
    "Date, Time, %Charge, Total life(hours), Remaining life(sec)\r\n";

class LogFileTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        logFilePath = "/opt/quenvor/quenvorlog.txt";
    }

    // The lookup adds an empty entry for a path not written yet, so a missing file reads as empty
    // text here. A test that asks whether anything was written looks at files.files itself.
    std::string file() { return files.files[logFilePath]; }

    // A sample at the ring's next entry, as the tick stores it.
    void store(int percent, int remaining, float totalLife = 3.42f,
               SystemTime time = SystemTime{2004, 3, 4, 18, 14, 5, 9, 0}) {
        // The four arrays are parallel: one index is one sample, so all are filled before
        // historyNext moves on. The entry it moves to is not cleared; once the ring has wrapped,
        // that entry still holds the oldest sample. In the default time the third number is the
        // weekday and the fourth the day of the month.
        SampleHistory& h = monitorState.history;
        h.historyPercent[h.historyNext] = percent;
        h.historyTime[h.historyNext] = time;
        h.historyRemainingSecs[h.historyNext] = remaining;
        h.historyTotalLifeHours[h.historyNext] = totalLife;
        h.historyNext = (h.historyNext + 1) % SampleHistory::capacity;
    }

    // Counts line ends, not lines: text after the last CR LF adds nothing. The header alone gives
    // 3, its blank line included.
    static int lineCount(const std::string& text) {
        int lines = 0;
        for (std::size_t at = text.find("\r\n"); at != std::string::npos;
             at = text.find("\r\n", at + 2)) {
            ++lines;
        }
        return lines;
    }
};

TEST_F(LogFileTest, NoRunAndNoSamplesGiveTheHeadersOnly) {
    // The file is written even when there is nothing to log, so an older log does not stay behind.
    writeLog(window, 1, monitorState.history, monitorState.slotDescriptions);
    EXPECT_EQ(file(), header);
}

TEST_F(LogFileTest, SlotLinesAndSampleLines) {
    // Each slot shows one rule: a positive voltage gets two decimals, -1 becomes N/A, and 0 drops
    // the slot whatever its texts say. An empty chemistry still keeps its place between the
    // commas.
    SlotDescription* d = monitorState.slotDescriptions;
    std::strcpy(d[0].uniqueIdText, "LGC45N1153382");
    std::strcpy(d[0].manufacturerText, "LGC");
    std::strcpy(d[0].chemistryText, "Lithium Ion");
    // The float nearest to 16.805 is about 16.8050003, slightly above the halfway point, so two
    // decimals give 16.81.
    d[0].voltage = 16.805f;
    std::strcpy(d[2].uniqueIdText, "N/A");
    std::strcpy(d[2].manufacturerText, "SMP");
    d[2].voltage = -1.0f;
    std::strcpy(d[3].manufacturerText, "not described");  // voltage 0: no line
    store(85, 9213);
    store(84, 9100, 3.4f, SystemTime{2004, 3, 4, 18, 14, 5, 19, 0});
    // Unlike a voltage of -1, a remaining time of -1 is written as the plain number.
    store(84, -1, 0.0f, SystemTime{2004, 3, 4, 18, 14, 5, 29, 0});
    writeLog(window, 1, monitorState.history, monitorState.slotDescriptions);
    EXPECT_EQ(file(),
              "Unique ID, Manufacturer, Chemistry, Voltage (Volts)\r\n"
              "LGC45N1153382, LGC, Lithium Ion, 16.81\r\n"
              "N/A, SMP, , N/A\r\n"
              "\r\n"
              "Date, Time, %Charge, Total life(hours), Remaining life(sec)\r\n"
              "2004-03-18, 14:05:09, 85%, 3.42, 9213\r\n"
              "2004-03-18, 14:05:19, 84%, 3.40, 9100\r\n"
              "2004-03-18, 14:05:29, 84%, 0.00, -1\r\n")
        << "18 March 2004 was a Thursday: the day field is the day of the month";
}

TEST_F(LogFileTest, NumbersAreWrittenExactlyAsPrintfWritesThem) {
    // The values sit where hand-written formatting tends to differ from printf. 0.125 and 0.375
    // are exact in binary and so true ties, which glibc rounds to even: 0.12 and 0.38. The likes
    // of 0.015 and 2.675 have no exact float and round by the side they really lie on. 99.995 may
    // carry into a new digit, and the rest covers signs, huge values, nan, inf and a value that
    // vanishes to 0.00.
    const float hours[] = {0.0f,    0.005f,        0.015f,      0.125f,  0.375f,  1.005f,
                           2.675f,  3.42f,         -0.5f,       -1.005f, 99.995f, 1e10f,
                           3.4e38f, std::nanf(""), 1.0f / 0.0f, 1e-30f};
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int before
    // the minus is applied.
    const int numbers[] = {0, 7, -1, 85, 100, 2147483647, -2147483647 - 1};
    for (const float value : hours) {
        for (const int number : numbers) {
            // One sample for each pair of values, so everything after the header is the single
            // line under test.
            reset();
            // A year of 65535 shows that %04d is a least width and cuts nothing off; the 999
            // milliseconds must not appear in the line.
            SystemTime time{65535, 12, 0, 31, 23, 59, 59, 999};
            const int percent = number == -1 ? 0 : number;  // -1 would mark an empty entry
            store(percent, number, value, time);
            int lines = 0;
            const std::string text =
                logText(monitorState.history, monitorState.slotDescriptions, lines);
            // The longest number is 3.4e38, with 39 digits before the point, so 200 bytes leave
            // ample room for the line.
            char expected[200];
            std::snprintf(expected, sizeof expected,
                          "%04d-%02d-%02d, %02d:%02d:%02d, %d%%, %0.2f, %d\r\n", time.year,
                          time.month, time.day, time.hour, time.minute, time.second, percent,
                          static_cast<double>(value), number);
            EXPECT_EQ(text.substr(header.size()), expected) << value << " " << number;
        }
    }
}

// logText runs again after every single change, so text remembered from an earlier call, or
// refreshed for some of the fields only, would fail here.
TEST_F(LogFileTest, EveryRewriteShowsTheEntriesAsTheyAreNow) {
    store(80, 100);
    store(70, 200);
    int lines = 0;
    const std::string first = logText(monitorState.history, monitorState.slotDescriptions, lines);
    ASSERT_NE(first.find(", 70%, 3.42, 200\r\n"), std::string::npos);
    // The same entry rewritten in place (each field in turn), and a Clear with new samples.
    SampleHistory& h = monitorState.history;
    // Index 1 is the second sample, the one stored with 70%. historyNext does not move, so a check
    // of that index alone would miss the change.
    h.historyPercent[1] = 65;
    EXPECT_NE(logText(monitorState.history, monitorState.slotDescriptions, lines)
                  .find(", 65%, 3.42, 200\r\n"),
              std::string::npos);
    h.historyRemainingSecs[1] = 201;
    EXPECT_NE(logText(monitorState.history, monitorState.slotDescriptions, lines)
                  .find(", 65%, 3.42, 201\r\n"),
              std::string::npos);
    // A NaN is unequal even to itself, so a comparison of old and new values treats this field
    // unlike the others; the text must say nan all the same.
    h.historyTotalLifeHours[1] = std::nanf("");
    EXPECT_NE(logText(monitorState.history, monitorState.slotDescriptions, lines)
                  .find(", 65%, nan, 201\r\n"),
              std::string::npos);
    h.historyTime[1].second = 10;
    EXPECT_NE(logText(monitorState.history, monitorState.slotDescriptions, lines)
                  .find("14:05:10, 65%, nan, 201\r\n"),
              std::string::npos);
    // After Clear the new sample is the only one: the comparison takes all the text after the
    // header, and the count is 1 rather than 3.
    Clear(window);
    store(12, 5);
    EXPECT_EQ(
        logText(monitorState.history, monitorState.slotDescriptions, lines).substr(header.size()),
        "2004-03-18, 14:05:09, 12%, 3.42, 5\r\n");
    EXPECT_EQ(lines, 1);
}

TEST_F(LogFileTest, VisitsTheRingFromTheOldestSample) {
    struct Case {
        const char* situation;
        int samples;
        int lines;
        int first;  // the sample number written first and last (in the remaining field)
        int last;
    };
    // The ring has 1000 entries and the one at historyNext is left out, so 999 lines is the most a
    // log holds. After 1005 samples historyNext is 5, whose entry still holds sample 6; the walk
    // starts at entry 6 with sample 7 and goes round to entry 4 with sample 1005. After exactly
    // 1000 it is back at 0, so sample 1 is left out and 2 comes first.
    const Case cases[] = {
        {"next_at_999", 999, 999, 1, 999},
        {"wrapped_after_1005", 1005, 999, 7, 1005},
        {"exactly_1000", 1000, 999, 2, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        reset();
        logFilePath = "/opt/quenvor/quenvorlog.txt";
        for (int i = 1; i <= c.samples; ++i) {
            store(50, i);
        }
        int lines = 0;
        const std::string text =
            logText(monitorState.history, monitorState.slotDescriptions, lines);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(lineCount(text), 3 + c.lines);
        const std::size_t firstLine = header.size();
        EXPECT_EQ(text.substr(firstLine, text.find("\r\n", firstLine) - firstLine),
                  "2004-03-18, 14:05:09, 50%, 3.42, " + std::to_string(c.first));
        // The search starts 16 bytes before the end. A sample line here is longer than that and
        // its last field shorter, so only the final line can match.
        EXPECT_NE(text.find(", " + std::to_string(c.last) + "\r\n", text.size() - 16),
                  std::string::npos);
    }
}

TEST_F(LogFileTest, QuietAndRequestedModes) {
    // boxes.shown and shell.opened grow over the whole test, so the quiet call goes first in each
    // half: what it must not do is checked before the requested call adds its own entry.
    writeLog(window, 1, monitorState.history, monitorState.slotDescriptions);
    EXPECT_TRUE(boxes.shown.empty()) << "quiet: no box without entries";
    writeLog(window, 0, monitorState.history, monitorState.slotDescriptions);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "There are no logged results to view.\nRun Quenvor for a period before viewing "
              "the log.");
    EXPECT_EQ(boxes.shown[0].caption, "No log entries");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Information);
    EXPECT_TRUE(shell.opened.empty()) << "nothing to open";
    EXPECT_EQ(file(), header) << "the headers stay on disk";

    // With one sample the requested mode has something to show and goes on to the editor instead
    // of the box.
    store(85, 9213);
    writeLog(window, 1, monitorState.history, monitorState.slotDescriptions);
    EXPECT_TRUE(shell.opened.empty()) << "quiet: the editor is not opened";
    writeLog(window, 0, monitorState.history, monitorState.slotDescriptions);
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_EQ(shell.opened[0], "/opt/quenvor/quenvorlog.txt");
}

TEST_F(LogFileTest, EditorFailureIsReportedWhenItIsKnown) {
    store(85, 9213);
    writeLog(window, 0, monitorState.history, monitorState.slotDescriptions);
    writeLog(window, 0, monitorState.history, monitorState.slotDescriptions);
    // Opening does not wait for a result: both calls have returned while their callbacks are still
    // pending. The test then ends them by hand, the first with success, which shows nothing.
    ASSERT_EQ(shell.pending.size(), 2u);
    shell.pending[0](true);
    EXPECT_TRUE(boxes.shown.empty());
    shell.pending[1](false);  // the opener ended with a failure, later
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text,
              "Could not start your default text editor (eg. Notepad)\nor you have not default "
              "editor for '.txt' files.You can open the log file, (quenvorlog.txt) manually");
    EXPECT_EQ(boxes.shown[0].caption, "Error");
    EXPECT_EQ(boxes.shown[0].icon, MessageIcon::Warning);
}

TEST_F(LogFileTest, FileThatCannotBeCreated) {
    files.replaceFails = true;
    store(85, 9213);
    // This runs while the first box is open, as a timer tick could. Both nested writes fail too,
    // yet the count below stays at 1; otherwise each tick would stack a further box on an
    // unanswered one.
    boxes.whileOpen = [&] {
        writeLog(window, 1, monitorState.history,
                 monitorState.slotDescriptions);  // a tick inside the box's loop
        writeLog(window, 1, monitorState.history, monitorState.slotDescriptions);
    };
    writeLog(window, 1, monitorState.history, monitorState.slotDescriptions);
    ASSERT_EQ(boxes.shown.size(), 1u) << "one box at a time";
    EXPECT_EQ(boxes.shown[0].text,
              "Could not create the Battery monitor logfile\n/opt/quenvor/quenvorlog.txt");
    EXPECT_EQ(boxes.shown[0].caption, "Error writing logfile to disk");
    // Without this, the next box would run the nested writes again.
    boxes.whileOpen = nullptr;
    writeLog(window, 0, monitorState.history, monitorState.slotDescriptions);
    EXPECT_EQ(boxes.shown.size(), 2u) << "the next failure shows again, in both modes";
    // A sample is stored and the last call was a request, but after a failed write the editor is
    // not opened.
    EXPECT_TRUE(shell.opened.empty());
}

// Each failed write shows its box; its cause goes to standard error once a streak of them.
TEST_F(LogFileTest, FailedWritesSayTheirCauseOnceAStreak) {
    // A write that works ends any streak before.
    writeLog(window, 1, monitorState.history, monitorState.slotDescriptions);
    files.errorText = "No space left on device";
    // The line is built from the program name, the caption of the box, the path and the error text
    // set above.
    const std::string told =
        "quenvor: Error writing logfile to disk: /opt/quenvor/quenvorlog.txt: No space left on "
        "device";
    expectCauseOnceAStreak(
        files.replaceFails,
        [&] { writeLog(window, 1, monitorState.history, monitorState.slotDescriptions); }, boxes,
        diagnostics, told);
}

TEST_F(LogFileTest, AutoLoggingRewritesAfterEveryTick) {
    settings.record.autoLog = 1;
    beginRun(100, 0);
    power.status.BatteryLifePercent = 77;
    sampleTick(window);
    sampleTick(window);
    int lines = 0;
    // Called for its count only: two ticks give two lines, so beginRun itself stores no sample.
    logText(monitorState.history, monitorState.slotDescriptions, lines);
    EXPECT_EQ(lines, 2);
    EXPECT_NE(file().find(", 77%, "), std::string::npos);
    settings.record.autoLog = 2;  // only exactly 1 is on
    // With the in-memory disk emptied, a single write by the next tick would show as an entry.
    files.files.clear();
    sampleTick(window);
    EXPECT_TRUE(files.files.empty());
}

TEST_F(LogFileTest, AutoLoggedFileHoldsEverySampleSoFar) {
    settings.record.autoLog = 1;
    beginRun(100, 0);
    for (const int percent : {91, 82, 73}) {
        power.status.BatteryLifePercent = static_cast<std::uint8_t>(percent);
        sampleTick(window);
    }
    // Read only after the last tick. Each tick writes the file anew from the ring, so there is one
    // header and three samples; appending would have repeated the header.
    const std::string written = file();
    EXPECT_EQ(lineCount(written), 3 + 3) << "the header lines and three samples";
    for (const char* percent : {", 91%, ", ", 82%, ", ", 73%, "}) {
        EXPECT_NE(written.find(percent), std::string::npos) << percent;
    }
}

}  // namespace
