/*
 * Fills the table of comparison rates by dividing 100 percent by the seconds in each row's hours:
 * 1 h gives 100 / 3600, about 0.0278 percent per second.
 */
#include "app/ComparisonRateTable.h"

namespace {

// Computed in double and rounded once to the nearest float.
constexpr float rateForHours(double hours) {
    return static_cast<float>(100.0 / (3600.0 * hours));
}

}  // namespace

// The drop-down is filled in this order, so a row's position is also the comparisonIndex that the
// chart looks up.
const ComparisonRateTable::Row ComparisonRateTable::rows[rowCount] = {
    {"None", 0.0f},
    {"0.5 h", rateForHours(0.5)},
    {"1 h", rateForHours(1)},
    {"1.5 h", rateForHours(1.5)},
    {"2 h", rateForHours(2)},
    {"2.5 h", rateForHours(2.5)},
    {"3 h", rateForHours(3)},
    {"3.5 h", rateForHours(3.5)},
    {"4 h", rateForHours(4)},
    {"4.5 h", rateForHours(4.5)},
    {"5 h", rateForHours(5)},
    {"5.5 h", rateForHours(5.5)},
    {"6 h", rateForHours(6)},
    {"7 h", rateForHours(7)},
    {"8 h", rateForHours(8)},
    {"9 h", rateForHours(9)},
    {"10 h", rateForHours(10)},
    {"15 h", rateForHours(15)},
    {"20 h", rateForHours(20)},
};
