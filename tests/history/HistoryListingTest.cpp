/*
 * Checks the text that leaves the history: first the helpers that escape strings and convert
 * dates, then whole listings and the HTML report. The fixture stores three days of two packs, one
 * of them with a unique ID full of markup, quotes, an invalid byte and a zero byte. Each test
 * opens that file for reading and searches the output for exact rows, so a change of column width,
 * quoting or order shows up here. Listings go through a temporary stream, which is rewound before
 * it is used for a second one.
 */
#include "tools/quenvor-status/HistoryListing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "history/HistoryDatabase.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "support/FixtureTree.h"
#include "support/StreamText.h"
#include "tools/quenvor-status/BatteryReport.h"
#include "tools/quenvor-status/HistoryFormat.h"

namespace {

constexpr std::int64_t day0 = 1'767'225'600;  // 2026-01-01 00:00 UTC

TEST(HistoryFormat, AnyBytesBecomeSafeTextInEachFormat) {
    struct Case {
        const char* situation;
        std::string text;
        const char* html;
        const char* json;
        const char* csv;
    };
    const Case cases[] = {
        {"plain", "SMP5B10", "SMP5B10", "\"SMP5B10\"", "SMP5B10"},
        {"markup", "<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;", "\"<b>&\\\"'\"", "\"<b>&\"\"'\""},
        {"sql_and_separators", "'; DROP TABLE charge; --,x", "&#39;; DROP TABLE charge; --,x",
         "\"'; DROP TABLE charge; --,x\"", "\"'; DROP TABLE charge; --,x\""},
        {"invalid_utf8", std::string("a\xff\xc3(\xed\xa0\x80z", 8),
         "a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz",
         "\"a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\"",
         "a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
        {"valid_utf8_kept", "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x94\x8B",
         "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x94\x8B",
         "\"Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x94\x8B\"",
         "Gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xF0\x9F\x94\x8B"},
        {"control_characters", "a\nb\tc", "a b c", "\"a\\u000ab\\u0009c\"", "\"a\nb\tc\""},
        // A zero byte would end a C string early: no output of a line stops at it.
        {"zero_byte", std::string("a\0b", 3),
         "a\xEF\xBF\xBD"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\"",
         "a\xEF\xBF\xBD"
         "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        EXPECT_EQ(htmlText(c.text), c.html);
        EXPECT_EQ(jsonText(c.text), c.json);
        EXPECT_EQ(csvField(c.text), c.csv);
    }
}

TEST(HistoryFormat, DatesAreReadAsLocalDays) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // January and February 2026 have 31 + 28 = 59 days, hence 1 March at day0 + 59 days.
    const std::pair<const char*, std::int64_t> good[] = {{"2026-01-01", day0},
                                                         {"2026-03-01", day0 + 59 * 86400}};
    for (const auto& [text, utc] : good) {
        std::int64_t parsed = 0;
        EXPECT_TRUE(parseLocalDate(text, parsed)) << text;
        EXPECT_EQ(parsed, utc) << text;
    }
    // A day that doesn't exist must be refused, not carried over: 30 February may not turn into 2
    // March. Short years, trailing characters and empty text fail too.
    for (const char* bad : {"2026-02-30", "2026-13-01", "26-01-01", "2026-01-01x", "", "today"}) {
        std::int64_t parsed = 0;
        EXPECT_FALSE(parseLocalDate(bad, parsed)) << bad;
    }
    // Day 40 after 1 January is 10 February; 3661 seconds are one hour, one minute and one second.
    EXPECT_EQ(monthAndYear(day0 + 40 * 86400), "February 2026");
    EXPECT_EQ(utcTimestamp(day0 + 3661), "2026-01-01T01:01:01Z");
}

// A history with a hostile unique ID, listed and reported.
class HistoryListingTest : public testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        SqliteHistoryStore writer(path());
        for (int d = 0; d < 3; ++d) {
            // The capacity falls by 100 mWh a day, 50000, 49900 and 49800, so each day's row can
            // be told from the others.
            HistoryMinute minute{day0 + d * 86400, {readingOf(hostile, 50000 - 100 * d)}};
            minute.batteries.push_back(readingOf("PLAIN", 40000));
            // PLAIN's limit: 75/80 on the first two days, off on the third.
            minute.batteries.back().hasLimit = true;
            // The third day is still a limit that was read, and the listings show it as 0 to 100,
            // off.
            minute.batteries.back().limit = d < 2 ? ChargeLimit{75, 80} : ChargeLimit{};
            ASSERT_EQ(writer.write({minute}), HistoryWrite::Written);
        }
        out = std::tmpfile();
    }
    void TearDown() override { std::fclose(out); }
    std::string path() const { return scratch.path() + "/history.sqlite"; }

    // The length is given because construction from a plain C string would stop at the zero byte
    // and lose the "!" after it.
    const std::string hostile = std::string("</td><script>x</script>\",\xff;\0!", 29);
    ScratchTree scratch;
    std::FILE* out = nullptr;
};

TEST_F(HistoryListingTest, EachFormatListsEveryRowOnce) {
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Read, nullptr);
    printHistory(store, ListingFormat::Csv, 0, out);
    const std::string csv = streamText(out);
    // A header line, then three days for each of the two packs.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 3 + 3) << csv;
    EXPECT_NE(
        csv.find("\"</td><script>x</script>\"\",\xEF\xBF\xBD;\xEF\xBF\xBD!\",SMP,5B10W13930,1234,"
                 "2026-01-01T00:00:00Z,50000,57000,120\n"),
        std::string::npos)
        << csv;
    EXPECT_NE(csv.find("PLAIN,SMP,5B10W13930,1234,2026-01-01T00:00:00Z,40000,57000,120\n"),
              std::string::npos);

    // Puts the next listing at the start of the stream; C also requires a repositioning between
    // reading a stream and writing to it.
    std::rewind(out);
    printHistory(store, ListingFormat::Text, day0 + 86400, out);
    const std::string text = streamText(out);
    // 49900 of 57000 mWh is 87.5 %.
    EXPECT_NE(text.find("  2026-01-02     49900       57000   87.5 %     120\n"), std::string::npos)
        << text;
    // The two spaces after the date matter: the limit row "2026-01-01 00:00" has only one and may
    // stay.
    EXPECT_EQ(text.find("  2026-01-01  "), std::string::npos) << "--since leaves out earlier days";
}

TEST_F(HistoryListingTest, TextAndJsonListTheLimitInEffectAtTheStartAndItsChanges) {
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Read, nullptr);
    printHistory(store, ListingFormat::Text, day0 + 86400, out);
    const std::string text = streamText(out);
    // The listing starts on 2 January, yet the limit set on 1 January is shown, as it was still in
    // effect then. The seen dates also cover the whole history.
    EXPECT_NE(
        text.find("Battery 2: SMP 5B10W13930, serial 1234 (LION)\n"
                  "  unique ID PLAIN; seen 2026-01-01 to 2026-01-03; design capacity 57000 mWh\n"
                  "  charge limit since  start    end\n"
                  "  2026-01-01 00:00   75 %   80 %\n"
                  "  2026-01-03 00:00    0 %  100 %  off\n"),
        std::string::npos)
        << text;
    // Two health columns a pack and two limit rows of PLAIN's: the hostile pack has none.
    EXPECT_EQ(std::count(text.begin(), text.end(), '%'), 2 * 2 + 2 * 2);

    std::rewind(out);
    printHistory(store, ListingFormat::Json, day0 + 2 * 86400, out);
    const std::string json = streamText(out);
    // The brackets on both sides pin this as the only entry: the change falls on the first listed
    // day, so the earlier 75/80 is no longer in effect.
    EXPECT_NE(json.find("\"chargeLimits\":[{\"time\":\"2026-01-03T00:00:00Z\",\"start\":0,"
                        "\"end\":100}]}]}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"chargeLimits\":[]"), std::string::npos) << "the hostile pack's";
}

TEST_F(HistoryListingTest, TheReportKeepsAHostileIdAsText) {
    SqliteHistoryStore store(path(), SqliteHistoryStore::Mode::Read, nullptr);
    const std::string html = batteryReportHtml(store, day0 + 3 * 86400, path());
    // Holds for the whole page, so the report itself can't use a script element without failing
    // here.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_NE(html.find("&lt;/td&gt;&lt;script&gt;x&lt;/script&gt;&quot;,\xEF\xBF\xBD;"),
              std::string::npos);
    // Three daily readings are too few for the report's estimate, and it has to say so.
    EXPECT_NE(html.find("Not enough history yet"), std::string::npos);
    EXPECT_EQ(std::count(html.begin(), html.end(), '<') - std::count(html.begin(), html.end(), '>'),
              0)
        << "every tag closed";
}

}  // namespace
