#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "HistoryGenerator.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "support/FixtureTree.h"
#include "support/StreamText.h"
#include "tools/quenvor-status/BatteryReport.h"
#include "tools/quenvor-status/SleepListing.h"

namespace {

constexpr std::int64_t day0 = 1'767'225'600;  // 2026-01-01 00:00 UTC, a Thursday
constexpr std::int64_t day = 86400;
constexpr int days = 28;
constexpr std::int64_t now = day0 + days * day;

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++found;
    }
    return found;
}

// The sleep section of the report on four generated weeks of one pack of exactly 50000 mWh
// full, asleep every night (and every seventh day) at a known drain.
class SleepReportTest : public testing::Test {
  protected:
    std::string sleepSection(std::int32_t drainMw, bool markedSleep) {
        const std::string file = scratch.path() + "/" + std::to_string(drainMw) + ".sqlite";
        SqliteHistoryStore store(file);
        HistoryGeneration generation;
        generation.start = day0;
        generation.days = days;
        GeneratedPack pack;
        pack.uniqueId = "SMP5B10W139301234";
        pack.designCapacity = 50000;
        pack.startHealth = 1.0;
        pack.wearPerYear = 0.0;
        pack.noise = 0.0;
        pack.sleepDrainMw = drainMw;
        generation.packs = {pack};
        EXPECT_TRUE(generateHistory(store, generation));
        if (markedSleep) {
            // An afternoon nap with the charger put in: listed, not averaged.
            SleepRecord nap;
            nap.start = now - 2 * day + 13 * 3600;
            nap.resumed = nap.start + 3600;
            nap.asleepSeconds = 3600;
            nap.acBefore = 0;
            nap.acAfter = 1;
            nap.acChanged = true;
            nap.batteries = {SleepBattery{pack.uniqueId, true, 40000, 40000, 30000, 50000, 800, 800,
                                          600, 10000.0, 20.0}};
            EXPECT_EQ(store.writeSleep(nap), HistoryWrite::Written);
        }
        listing = std::tmpfile();
        printSleeps(store, ListingFormat::Csv, now - 14 * day, listing);
        const std::string html = batteryReportHtml(store, now, file);
        const std::size_t at = html.find("<h2>Sleep</h2>");
        EXPECT_NE(at, std::string::npos);
        return at == std::string::npos ? std::string() : html.substr(at);
    }
    void TearDown() override {
        if (listing) {
            std::fclose(listing);
        }
    }

    ScratchTree scratch;
    std::FILE* listing = nullptr;
};

// In the last 14 days (days 14 to 27): the nights that start on days 15 to 19 and 22 to 26,
// and the 30 hours from day 20 (day 13's and day 27's run over the edges): 11 sleeps, in
// three weeks from Monday.
constexpr std::size_t sleepsShown = 11;
constexpr std::size_t weeksShown = 3;

TEST_F(SleepReportTest, AHighDrainIsListedAveragedAndToldInASentence) {
    // 1500 mW of 50000 mWh: 3 % an hour, a full charge gone in 33 hours.
    const std::string section = sleepSection(1500, true);
    const std::string figures = "<td class=\"n\">3.00</td><td class=\"n\">1500</td>";
    EXPECT_EQ(count(section, figures), sleepsShown + weeksShown) << section;
    EXPECT_EQ(count(section, "<td class=\"n\">30 h 00 min</td>"), 1u);
    EXPECT_EQ(count(section, "<td class=\"n\">6 h 00 min</td>"), sleepsShown - 1);
    // The nap: 10000 mWh in an hour, 20 % of the full charge; marked and not averaged.
    EXPECT_EQ(count(section,
                    "<td class=\"n\">20.00</td><td class=\"n\">10000</td><td>A/C "
                    "changed</td>"),
              1u);
    EXPECT_NE(section.find("lose 3.0 % of their charge an hour: a full charge would be gone "
                           "after 33 hours asleep, under two days"),
              std::string::npos)
        << section;

    const std::string csv = streamText(listing);
    EXPECT_EQ(count(csv, "\n"), 1 + sleepsShown + 1) << csv;
    EXPECT_EQ(count(csv, ",SMP5B10W139301234,50000,50000,41000,50000,100.0,82.0,1500.0,3.000\n"),
              sleepsShown - 1)
        << "each 6-hour night from a full charge: " << csv;
}

TEST_F(SleepReportTest, ALowDrainHasNoSentence) {
    // 500 mW of 50000 mWh: 1 % an hour, four days asleep.
    const std::string section = sleepSection(500, false);
    EXPECT_EQ(count(section, "<td class=\"n\">1.00</td><td class=\"n\">500</td>"),
              sleepsShown + weeksShown)
        << section;
    EXPECT_EQ(section.find("under two days"), std::string::npos) << section;
}

TEST_F(SleepReportTest, NoSleepIsSaid) {
    const std::string file = scratch.path() + "/none.sqlite";
    SqliteHistoryStore store(file);
    HistoryGeneration generation;
    generation.start = day0;
    generation.days = 2;
    generation.sleeps = false;
    generation.packs = {GeneratedPack{}};
    generation.packs[0].uniqueId = "A";
    ASSERT_TRUE(generateHistory(store, generation));
    const std::string html = batteryReportHtml(store, day0 + 2 * day, file);
    EXPECT_NE(html.find("No sleep recorded in the last 14 days."), std::string::npos);
}

}  // namespace
