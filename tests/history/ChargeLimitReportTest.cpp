/*
 * Checks how recorded charge limits reach the battery report, first as time spans from limitSpans,
 * then as lines, table rows and the last-reading text of the finished page. The page tests write
 * readings into a SQLite file in a scratch folder, then open it again for reading and search the
 * HTML. All times count from a fixed week in UTC, so the expected coordinates and dates don't
 * depend on the clock or the machine's time zone. Tests that loop over cases give each case its
 * own database through the fixture's name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "history/HistoryDatabase.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "support/FixtureTree.h"
#include "tools/quenvor-status/BatteryReport.h"

namespace {

constexpr std::int64_t day0 = 1'767'225'600;  // 2026-01-01 00:00 UTC
constexpr std::int64_t day = 86400;
constexpr std::int64_t now = day0 + 7 * day;  // the report's time: the chart starts at day0

TEST(ChargeLimitSpans, TheLineFollowsTheLimitInEffectAndLeavesOutOff) {
    // The first change lies before the chart, so its span must be cut to begin at day0 and not two
    // days earlier. The limit {0, 100} stands for off and yields no span, which leaves the gap
    // from day 2 to day 3.
    const std::vector<ChargeLimitChange> changes = {
        {day0 - 2 * day, {75, 80}}, {day0 + 2 * day, {0, 100}}, {day0 + 3 * day, {55, 60}}};
    // Flat numbers, so that the cases below stay short; start and end are the two thresholds in
    // percent.
    struct Span {
        std::int64_t from, to;
        std::uint32_t start, end;
    };
    struct Case {
        const char* situation;
        std::vector<ChargeLimitChange> changes;
        std::int64_t to;
        std::vector<Span> spans;
    };
    // The window always starts at day0, and `to` ends it. With `to` at day 4, the 55/60 span runs
    // from day 3 to day 4 only. A change exactly at `to` would give a span of no length, so none
    // is expected.
    const Case cases[] = {
        {"from_the_left_edge_with_a_gap_where_off",
         changes,
         now,
         {{day0, day0 + 2 * day, 75, 80}, {day0 + 3 * day, now, 55, 60}}},
        {"ends_at_the_last_reading",
         changes,
         day0 + 4 * day,
         {{day0, day0 + 2 * day, 75, 80}, {day0 + 3 * day, day0 + 4 * day, 55, 60}}},
        {"off_throughout", {{day0 - day, {0, 100}}}, now, {}},
        {"a_change_after_the_last_reading", {{day0 + day, {75, 80}}}, day0 + day, {}},
        {"nothing_recorded", {}, now, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const std::vector<LimitSpan> spans = limitSpans(c.changes, day0, c.to);
        // Stops here on a mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(spans.size(), c.spans.size());
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].from, c.spans[i].from) << i;
            EXPECT_EQ(spans[i].to, c.spans[i].to) << i;
            EXPECT_EQ(spans[i].limit, (ChargeLimit{c.spans[i].start, c.spans[i].end})) << i;
        }
    }
}

// A pack whose limit was 75/80 before the week, off on its third day and 55/60 from its
// fourth, read every minute for the last hour.
class ChargeLimitReportTest : public testing::Test {
  protected:
    // The page shows local times, so texts such as "2025-12-30 00:00" hold only with the zone set
    // to UTC; tzset makes the C library take up the new value.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    // Built from name at each call: a test that changes name writes to, and reports on, another
    // database from then on.
    std::string path() const { return scratch.path() + "/" + name + ".sqlite"; }

    // Writes a reading at `at` with the limit (none when off is given as {0, 0}).
    void write(std::int64_t at, ChargeLimit limit, std::int32_t percentTenths = 600,
               std::int32_t rateMw = 0, std::uint8_t ac = 1) {
        // Lives for this one reading, so no writer is left when report() opens the same file.
        SqliteHistoryStore writer(path());
        HistoryBatteryReading reading = readingOf("A", 50000, percentTenths, rateMw);
        reading.acLineStatus = ac;
        // An end of 0 means that no limit was read. Off is {0, 100} and counts as a limit that was
        // read, so the two reach the report as different cases.
        reading.hasLimit = limit.end != 0;
        reading.limit = limit;
        // A failed assertion leaves only this helper: the test is marked as failed but goes on.
        ASSERT_EQ(writer.write({HistoryMinute{at, {reading}}}), HistoryWrite::Written);
    }

    void writeWeek(std::int32_t lastPercentTenths, std::int32_t lastRateMw) {
        write(day0 - 2 * day, {75, 80});
        write(day0 + 2 * day, {0, 100});
        write(day0 + 3 * day, {55, 60});
        // Runs from 60 minutes before now to 2 minutes before it, 59 readings at rest; the reading
        // after the loop is the newest and carries the values under test.
        for (std::int64_t m = 60; m > 1; --m) {
            write(now - m * 60, {55, 60}, 600, 0);
        }
        write(now - 60, {55, 60}, lastPercentTenths, lastRateMw);
    }

    std::string report() {
        SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Read, nullptr);
        return batteryReportHtml(store, now, path());
    }

    ScratchTree scratch;
    std::string name = "history";  // of the database in the scratch folder
};

// The chart's frame: 760 x 230, the plot from x 64 to 744 over the 7 days, from y 194
// (0 %) up to 26 (100 %).
TEST_F(ChargeLimitReportTest, TheChargeChartDrawsTheLimitAsAStepLineWithItsLabel) {
    // Tenths of a percent: 598 is 59.8 %.
    writeWeek(598, 0);
    const std::string html = report();
    // x of day0 + 2 days: 64 + 2/7 * 680 = 258.3; of day0 + 3 days: 355.4; y of 80 %: 59.6,
    // of 75 %: 68.0, of 60 %: 93.2, of 55 %: 101.6. Off from day 2 to day 3: no line there.
    EXPECT_NE(html.find("<polyline class=\"charge-limit\" points=\"64.0,59.6 258.3,59.6 \"/>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<polyline class=\"charge-limit\" points=\"355.4,93.2 744.0,93.2 \"/>"),
              std::string::npos);
    EXPECT_NE(
        html.find("<polyline class=\"charge-limit-start\" points=\"64.0,68.0 258.3,68.0 \"/>"),
        std::string::npos);
    EXPECT_NE(
        html.find("<polyline class=\"charge-limit-start\" points=\"355.4,101.6 744.0,101.6 \"/>"),
        std::string::npos);
    // The label sits 4 above the 60 % line (93.2 - 4 = 89.2) and ends 2 short of the plot's right
    // edge at 744.
    EXPECT_NE(html.find("<text x=\"742.0\" y=\"89.2\" text-anchor=\"end\">60 % limit</text>"),
              std::string::npos);
    EXPECT_NE(html.find("the charge limit as a line</title>"), std::string::npos);
    EXPECT_NE(html.find("Purple: the charge limit in effect"), std::string::npos);

    // The table: the limit at the chart's left edge and each change after it.
    EXPECT_NE(html.find("<tr><td>2025-12-30 00:00</td><td class=\"n\">75 %</td><td "
                        "class=\"n\">80 %</td><td>charges to 80 %</td></tr>\n"
                        "<tr><td>2026-01-03 00:00</td><td class=\"n\">0 %</td><td "
                        "class=\"n\">100 %</td><td>off</td></tr>\n"
                        "<tr><td>2026-01-04 00:00</td><td class=\"n\">55 %</td><td "
                        "class=\"n\">60 %</td><td>charges to 60 %</td></tr>\n</table>"),
              std::string::npos)
        << html;
}

TEST_F(ChargeLimitReportTest, TheLineStepsWhereTheLimitChanges) {
    struct Case {
        const char* situation;
        std::vector<std::pair<std::int64_t, ChargeLimit>> changes;  // then read up to now
        std::vector<std::string> ends;    // the end threshold's polylines' points
        std::vector<std::string> starts;  // the start threshold's
    };
    // A step repeats its x with the old and the new y, as at 355.4 with 59.6 and 93.2. A start
    // threshold of 0 has no line, so the limit {0, 90} splits the start line in two while the end
    // line runs on at 42.8. In the last case the line begins at 646.9, which is day 6: 64 + 6/7 *
    // 680.
    const Case cases[] = {
        {"a_step_down_on_day_three",
         {{day0 - 2 * day, {75, 80}}, {day0 + 3 * day, {55, 60}}},
         {"64.0,59.6 355.4,59.6 355.4,93.2 744.0,93.2 "},
         {"64.0,68.0 355.4,68.0 355.4,101.6 744.0,101.6 "}},
        {"an_end_only_limit_breaks_the_start_line",
         {{day0 - 2 * day, {75, 80}}, {day0 + 3 * day, {0, 90}}, {day0 + 5 * day, {40, 60}}},
         {"64.0,59.6 355.4,59.6 355.4,42.8 549.7,42.8 549.7,93.2 744.0,93.2 "},
         {"64.0,68.0 355.4,68.0 ", "549.7,126.8 744.0,126.8 "}},
        {"set_within_the_week",
         {{day0 + 6 * day, {75, 80}}},
         {"646.9,59.6 744.0,59.6 "},
         {"646.9,68.0 744.0,68.0 "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        name = c.situation;
        for (const auto& [at, limit] : c.changes) {
            write(at, limit);
        }
        // Repeats the last limit a minute before now, so that the readings reach the end of the
        // week and the last line can run to the right edge.
        write(now - 60, c.changes.back().second);
        const std::string html = report();
        std::vector<std::string> ends;
        std::vector<std::string> starts;
        // Left without its closing quote so that it finds both classes; the six characters after
        // it tell the start line from the end line.
        const std::string open = "<polyline class=\"charge-limit";
        for (std::size_t at = html.find(open); at != std::string::npos;
             at = html.find(open, at + 1)) {
            // 8 is the length of points=" with its quote, so from is the first character of the
            // coordinates.
            const std::size_t from = html.find("points=\"", at) + 8;
            const std::string points = html.substr(from, html.find('"', from) - from);
            (html.compare(at + open.size(), 6, "-start") == 0 ? starts : ends).push_back(points);
        }
        // Whole lists are compared, so a surplus polyline or a different order fails too.
        EXPECT_EQ(ends, c.ends);
        EXPECT_EQ(starts, c.starts);
    }
}

TEST_F(ChargeLimitReportTest, TheLastReadingNamesABatteryHeldAtItsLimit) {
    struct Case {
        const char* situation;
        std::int32_t percentTenths;
        std::int32_t rateMw;
        const char* line;
    };
    // The limit is 55/60 and the battery is on A/C throughout. At a rate of 0, 59.8 % and 57.0 %
    // read as held, being above the start of 55, while 40.0 % reads as not charging. Otherwise the
    // sign of the rate gives the direction and milliwatts become watts: -300 is discharging at 0.3
    // W, even on A/C.
    const Case cases[] = {
        {"held", 598, 0, "2026-01-07 23:59: 59.8 %, held at its 60 % limit"},
        {"discharging", 598, -7500, "2026-01-07 23:59: 59.8 %, discharging at 7.5 W"},
        {"charging_below_the_start", 480, 12000, "2026-01-07 23:59: 48.0 %, charging at 12.0 W"},
        {"at_rest_far_below_the_end", 400, 0, "2026-01-07 23:59: 40.0 %, on A/C, not charging"},
        {"firmware_discharging_at_0_w_above_the_start", 570, 0,
         "2026-01-07 23:59: 57.0 %, held at its 60 % limit"},
        {"discharging_on_ac_below_the_start", 530, -300,
         "2026-01-07 23:59: 53.0 %, discharging at 0.3 W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        name = c.situation;
        writeWeek(c.percentTenths, c.rateMw);
        const std::string html = report();
        // Matched up to the closing tags, so words added after the expected text fail as well.
        EXPECT_NE(html.find(std::string("<tr><th>Last reading</th><td>") + c.line + "</td></tr>"),
                  std::string::npos)
            << html.substr(html.find("Last reading"), 120);
    }
}

TEST_F(ChargeLimitReportTest, NoLineWhereTheLimitWasOffOrNeverRead) {
    write(day0 - day, {0, 100});
    write(now - 120, {0, 100});
    std::string html = report();
    // The open-ended class name covers the start line too.
    EXPECT_EQ(html.find("class=\"charge-limit"), std::string::npos);
    EXPECT_EQ(html.find("Purple"), std::string::npos);
    EXPECT_NE(html.find("<tr><td>2025-12-31 00:00</td><td class=\"n\">0 %</td><td "
                        "class=\"n\">100 %</td><td>off</td></tr>\n</table>"),
              std::string::npos)
        << "the limit in effect, though it did not change in the week";

    // A fresh database, so that the off readings above don't count as a recorded limit.
    name = "never_read";
    write(now - 120, {0, 0});
    html = report();
    EXPECT_EQ(html.find("class=\"charge-limit"), std::string::npos);
    EXPECT_NE(html.find("No charge limit recorded for this battery."), std::string::npos);
}

}  // namespace
