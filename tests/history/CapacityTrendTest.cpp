/*
 * Checks the capacity trend and the sentences built from it against packs whose wear is known in
 * advance. Generated histories go through a real SQLite store and back before the trend is fitted,
 * while the cases at the limits use points made by hand. The clock is a fixed instant and the time
 * zone is UTC, so the expected months can be written out as text.
 */
#include "history/CapacityTrend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "HistoryGenerator.h"
#include "platform/sqlite/SqliteHistoryStore.h"
#include "support/FixtureTree.h"
#include "tools/quenvor-status/BatteryReport.h"
#include "tools/quenvor-status/HistoryFormat.h"

namespace {

constexpr std::int64_t daySeconds = 86400;
constexpr std::int64_t now = 1'798'761'600;  // 2027-01-01 00:00 UTC

// Local time is UTC in these tests, so that months are the same everywhere.
class CapacityTrendTest : public testing::Test {
  protected:
    // The C library rereads TZ in tzset, and not every conversion to local time is bound to call
    // it, so setting the variable alone may not be enough.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
};

// One pack's generated history through the real store, as the report reads it.
std::vector<CapacityPoint> generatedCapacity(const GeneratedPack& pack, int days) {
    // Declared before the store and so destroyed after it: the store is finished with its file
    // before the folder object goes.
    ScratchTree folder;
    SqliteHistoryStore store(folder.path() + "/history.sqlite");
    HistoryGeneration generation;
    // The history ends at the fixed clock: 365 days start it at 2026-01-01.
    generation.start = now - days * daySeconds;
    generation.days = days;
    generation.packs = {pack};
    generation.chargeRows = false;
    EXPECT_TRUE(generateHistory(store, generation));
    const std::vector<HistoryBattery> packs = store.batteries();
    // A failed expectation above doesn't leave this function. An empty store therefore gives an
    // empty list instead of an index out of range.
    return packs.empty() ? std::vector<CapacityPoint>() : store.capacityHistory(packs[0].id, 0);
}

// With a design capacity of 50000, the 80 % mark lies at 40000, and a wear of 0.075 a year is a
// loss of 3750 a year, or about 10.3 a day.
GeneratedPack wearingPack(double startHealth, double wearPerYear, double noise) {
    GeneratedPack pack;
    pack.uniqueId = "P";
    pack.designCapacity = 50000;
    pack.startHealth = startHealth;
    pack.wearPerYear = wearPerYear;
    pack.noise = noise;
    return pack;
}

TEST_F(CapacityTrendTest, AKnownWearIsProjectedToTheRightMonth) {
    struct Case {
        const char* situation;
        double wearPerYear;
        double noise;
        int days;
        // Zero also demands that the projected and true dates fall in the same calendar month.
        int monthsOff;     // how far the projected month may be from the true one
        int widestMonths;  // the interval's width at most
    };
    const Case cases[] = {
        // 2.4 years after the first day: late in May, far from a month's end.
        {"exact_line_a_year", 0.075, 0.0, 365, 0, 1},
        {"exact_line_a_month", 0.075, 0.0, 30, 0, 1},
        {"noisy_year", 0.08, 0.004, 365, 1, 6},
        {"noisy_fast_wear", 0.20, 0.004, 200, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const GeneratedPack pack = wearingPack(0.98, c.wearPerYear, c.noise);
        const std::vector<CapacityPoint> points = generatedCapacity(pack, c.days);
        // One point for each generated day must survive the store, or the fit would rest on less
        // history than the case names.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(c.days));
        const CapacityTrend trend = capacityTrend(points, now, pack.designCapacity);
        ASSERT_TRUE(trend.enough);
        ASSERT_TRUE(trend.reaches);
        // The slope is negative because capacity falls. The tolerance grows with the noise: 0.3 a
        // day for an exact line and 0.7 for noise of 0.004.
        EXPECT_NEAR(trend.slopePerDay, -c.wearPerYear * 50000 / 365, 0.3 + c.noise * 100);

        // The line reaches 80 % (years - start health) / wear after the first day.
        const double truth = static_cast<double>(now - c.days * daySeconds) +
                             (0.98 - 0.8) / c.wearPerYear * 365 * daySeconds;
        EXPECT_NEAR(trend.reachesAt, truth, 31.0 * daySeconds * c.monthsOff + 2 * daySeconds);
        if (c.monthsOff == 0) {
            EXPECT_EQ(monthAndYear(static_cast<std::int64_t>(trend.reachesAt)),
                      monthAndYear(static_cast<std::int64_t>(truth)));
        }
        ASSERT_TRUE(trend.latestBounded);
        EXPECT_LE(trend.earliest, trend.reachesAt);
        EXPECT_GE(trend.latest, trend.reachesAt);
        // The day of slack on both sides matters for the exact lines, whose interval shrinks
        // almost to a point and could otherwise miss the truth by a rounding.
        EXPECT_LE(trend.earliest, truth + daySeconds) << "the interval holds the truth";
        EXPECT_GE(trend.latest, truth - daySeconds);
        EXPECT_LE(trend.latest - trend.earliest, 30.5 * daySeconds * c.widestMonths);
    }
}

TEST_F(CapacityTrendTest, TheSentenceSaysTheLossAndTheMonth) {
    const GeneratedPack pack = wearingPack(0.98, 0.075, 0.0);
    const std::vector<CapacityPoint> points = generatedCapacity(pack, 365);
    const CapacityTrend trend = capacityTrend(points, now, pack.designCapacity);
    // Over the last half year the line falls by 3.75 % of design, from its value then.
    const double endHealth = 0.98 - 0.075 * 364.0 / 365.0;
    // The loss is relative to the capacity half a year ago, not to the design: 0.0375 / 0.9427 is
    // 3.98 %, printed as 4.0.
    const double loss = 0.075 * 0.5 / (endHealth + 0.0375) * 100.0;
    EXPECT_EQ(wearSentence(trend, points.size()),
              formatted("It lost %.1f %% of its capacity in the last 6 months; at this rate it "
                        "reaches 80 %% of its design capacity around May 2028.",
                        loss));
    // Without noise both ends of the interval fall in the same month.
    EXPECT_EQ(wearInterval(trend), "90 % interval: May 2028 to May 2028.");
}

TEST_F(CapacityTrendTest, TooLittleHistoryOrNoWearSaysSo) {
    struct Case {
        const char* situation;
        std::vector<CapacityPoint> points;
        const char* sentence;
    };
    // Makes count readings, everyDays apart and oldest first, the last one everyDays before now.
    // So daily(14, 1, ...) has enough readings but spans 13 days, and daily(9, 4, ...) spans 32
    // days but is one reading short.
    const auto daily = [](int count, int everyDays, std::uint32_t full, int fall) {
        std::vector<CapacityPoint> points;
        for (int i = 0; i < count; ++i) {
            points.push_back(CapacityPoint{now - (count - i) * everyDays * daySeconds,
                                           full - static_cast<std::uint32_t>(i * fall), 50000, 0});
        }
        return points;
    };
    // Two years ago a pack of much more capacity; the last 20 days flat.
    const auto olderSteepThenFlat = [&] {
        // The old readings are 721 to 730 days back. If they counted, the drop from 56000 to 45000
        // would show as wear, so this case must give the same sentence as the flat one.
        std::vector<CapacityPoint> points;
        for (int i = 0; i < 10; ++i) {
            points.push_back(CapacityPoint{now - (730 - i) * daySeconds, 56000, 50000, 0});
        }
        for (const CapacityPoint& point : daily(20, 1, 45000, 0)) {
            points.push_back(point);
        }
        return points;
    };
    // In the last case 80 % of design is 40000. The readings fall from 39000 to 38905, a loss of
    // 95 / 39000, or 0.2 %.
    const Case cases[] = {
        {"no_points",
         {},
         "Not enough history yet: a trend needs at least 14 days and 10 "
         "readings of the full-charge capacity (0 so far)."},
        {"13_days_of_points", daily(14, 1, 48000, 10),
         "Not enough history yet: a trend needs at least 14 days and 10 readings of the "
         "full-charge capacity (14 so far)."},
        {"9_points_over_a_month", daily(9, 4, 48000, 10),
         "Not enough history yet: a trend needs at least 14 days and 10 readings of the "
         "full-charge capacity (9 so far)."},
        {"only_the_last_year_counts", olderSteepThenFlat(),
         "Its capacity held steady in the last 19 days; at this rate it does not reach 80 % "
         "of its design capacity."},
        {"flat", daily(20, 1, 45000, 0),
         "Its capacity held steady in the last 19 days; at this rate it does not reach 80 % "
         "of its design capacity."},
        {"already_below", daily(20, 1, 39000, 5),
         "It lost 0.2 % of its capacity in the last 19 days; it is below 80 % of its design "
         "capacity."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const CapacityTrend trend = capacityTrend(c.points, now, 50000);
        EXPECT_EQ(wearSentence(trend, c.points.size()), c.sentence);
        if (!trend.enough || !trend.reaches) {
            EXPECT_EQ(wearInterval(trend), "");
        }
    }
}

TEST_F(CapacityTrendTest, StudentQuantiles) {
    // These are two-sided 90 % values, with 5 % in each tail. Eight degrees are what a
    // straight-line fit leaves of ten readings, the fewest that make a trend.
    const std::pair<int, double> cases[] = {{1, 6.314}, {8, 1.860}, {30, 1.697}, {120, 1.658}};
    for (const auto& [degrees, quantile] : cases) {
        EXPECT_NEAR(studentT90(degrees), quantile, 0.002) << degrees;
    }
    // With no degrees of freedom the scatter can't be estimated, so the interval has no bound.
    EXPECT_TRUE(std::isinf(studentT90(0)));
}

}  // namespace
