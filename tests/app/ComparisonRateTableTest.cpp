/*
 * Checks the labels and rates of the comparison table row by row; the order matters, as a row's
 * number is the selection index in the window's comparison box.
 */
#include "app/ComparisonRateTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ComparisonRateTable, LabelsAndRatesInTableOrder) {
    // A rate is 100 percent over the label's time in seconds: 2 h gives 100 / 7200 = 0.013888889.
    // None has rate 0.
    const std::pair<const char*, float> expected[] = {
        {"None", 0.0f},           {"0.5 h", 0.055555556f},  {"1 h", 0.027777778f},
        {"1.5 h", 0.018518519f},  {"2 h", 0.013888889f},    {"2.5 h", 0.011111111f},
        {"3 h", 0.0092592593f},   {"3.5 h", 0.0079365084f}, {"4 h", 0.0069444445f},
        {"4.5 h", 0.0061728396f}, {"5 h", 0.0055555557f},   {"5.5 h", 0.0050505051f},
        {"6 h", 0.0046296297f},   {"7 h", 0.0039682542f},   {"8 h", 0.0034722222f},
        {"9 h", 0.0030864198f},   {"10 h", 0.0027777779f},  {"15 h", 0.0018518518f},
        {"20 h", 0.0013888889f},
    };
    // Stops the test on a different count, before the loop could read past the 19 expected rows.
    ASSERT_EQ(ComparisonRateTable::rowCount, 19);
    for (int row = 0; row < ComparisonRateTable::rowCount; ++row) {
        EXPECT_STREQ(ComparisonRateTable::rows[row].label, expected[row].first);
        // Exactly the nearest float: the decimal of the table names that float.
        EXPECT_EQ(ComparisonRateTable::rows[row].ratePercentPerSec, expected[row].second)
            << expected[row].first;
    }
}

}  // namespace
