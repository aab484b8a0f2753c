#pragma once

#include <cstdint>
#include <vector>

#include "platform/HistoryStore.h"

// The wear of a pack: the least-squares line through its full-charge capacities of the
// last 365 days, and where that line meets 80 % of the design capacity.
struct CapacityTrend {
    // At least trendMinimumDays between the first and the last point of the window and
    // trendMinimumPoints points in it; without them nothing below is filled.
    bool enough = false;
    std::int64_t windowStart = 0;  // UTC seconds of the window's first point
    std::int64_t windowEnd = 0;    // and of its last
    double slopePerDay = 0.0;      // mWh a day, negative while the pack wears
    double fullAtEnd = 0.0;        // the line's value at windowEnd, mWh
    // The line's loss over the last lossSpanDays (or the window, when shorter), percent of
    // its value at the span's start; negative when the capacity grew.
    double lossPercent = 0.0;
    double lossSpanDays = 0.0;
    // Where the line meets 80 % of design, UTC seconds, and the 90 % confidence interval of
    // that time (the inverse of the line's 90 % band). reaches is false when the line does
    // not fall; earliest and latest may then be meaningless. latestBounded is false when
    // the interval has no end (the fall is not certain enough at 90 %).
    bool reaches = false;
    double reachesAt = 0.0;
    double earliest = 0.0;
    double latest = 0.0;
    bool latestBounded = false;
    bool alreadyBelow = false;  // the line is under 80 % of design at windowEnd
};

inline constexpr int trendMinimumDays = 14;
inline constexpr int trendMinimumPoints = 10;
inline constexpr int trendWindowDays = 365;
inline constexpr double lossSpanDays = 182.5;  // six months
inline constexpr double replacementHealth = 0.8;

// The trend of points (ordered by time) up to now, for a pack of designCapacity mWh.
CapacityTrend capacityTrend(const std::vector<CapacityPoint>& points, std::int64_t now,
                            std::uint32_t designCapacity);

// The two-sided 90 % quantile of Student's t distribution with degrees of freedom.
double studentT90(int degrees);
