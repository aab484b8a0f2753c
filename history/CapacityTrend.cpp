/*
 * Fits a least-squares line to full capacities over time and derives from it the recent loss, the
 * moment the line meets a share of the design capacity, and a 90 % interval around that moment.
 * capacityTrend filters the points, requires enough of them over a long enough span, fits, then
 * projects; studentT90 sets the width of the band. Points must come in ascending time, since the
 * first and last accepted ones are taken as the window's ends. Early returns leave later fields at
 * their initial values, so callers need enough before the slope and loss, and reaches before the
 * dates.
 */
#include "history/CapacityTrend.h"

#include <cmath>

namespace {

constexpr double daySeconds = 86400.0;

}  // namespace

double studentT90(int degrees) {
    // t(0.95, n) for n = 1 to 30; beyond, the normal quantile with its first correction.
    static constexpr double table[] = {
        6.314, 2.920, 2.353, 2.132, 2.015, 1.943, 1.895, 1.860, 1.833, 1.812,
        1.796, 1.782, 1.771, 1.761, 1.753, 1.746, 1.740, 1.734, 1.729, 1.725,
        1.721, 1.717, 1.714, 1.711, 1.708, 1.706, 1.703, 1.701, 1.699, 1.697,
    };
    if (degrees < 1) {
        return INFINITY;
    }
    if (degrees <= 30) {
        return table[degrees - 1];
    }
    const double z = 1.6448536;
    // For 31 degrees this gives about 1.694, just under the table's last 1.697.
    return z + (z * z * z + z) / (4.0 * degrees);
}

CapacityTrend capacityTrend(const std::vector<CapacityPoint>& points, std::int64_t now,
                            std::uint32_t designCapacity) {
    CapacityTrend trend;
    const std::int64_t from = now - static_cast<std::int64_t>(trendWindowDays) * 86400;
    // Days from the window's first point, and the capacities.
    std::vector<double> x;
    std::vector<double> y;
    for (const CapacityPoint& point : points) {
        // Both ends of the window are inclusive. A zero capacity is skipped, as it would drag the
        // whole line down.
        if (point.time < from || point.time > now || point.fullCapacity == 0) {
            continue;
        }
        if (x.empty()) {
            trend.windowStart = point.time;
        }
        trend.windowEnd = point.time;
        x.push_back(static_cast<double>(point.time - trend.windowStart) / daySeconds);
        y.push_back(static_cast<double>(point.fullCapacity));
    }
    const double spanDays = x.empty() ? 0.0 : x.back();
    if (x.size() < static_cast<std::size_t>(trendMinimumPoints) || spanDays < trendMinimumDays ||
        designCapacity == 0) {
        return trend;
    }
    const double n = static_cast<double>(x.size());
    double meanX = 0.0;
    double meanY = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        meanX += x[i];
        meanY += y[i];
    }
    meanX /= n;
    meanY /= n;
    double sxx = 0.0;
    double sxy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - meanX) * (x[i] - meanX);
        sxy += (x[i] - meanX) * (y[i] - meanY);
    }
    // Guards the division by sxx; the negated form stops NaN as well.
    if (!(sxx > 0.0)) {
        return trend;
    }
    const double b = sxy / sxx;
    double ssr = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double r = y[i] - (meanY + b * (x[i] - meanX));
        ssr += r * r;
    }
    // The fit used up two degrees of freedom, slope and mean, so trendMinimumPoints has to stay
    // above 2.
    const double s2 = ssr / (n - 2.0);
    const auto line = [&](double day) { return meanY + b * (day - meanX); };

    trend.enough = true;
    trend.slopePerDay = b;
    trend.fullAtEnd = line(spanDays);
    trend.lossSpanDays = spanDays < lossSpanDays ? spanDays : lossSpanDays;
    const double atSpanStart = line(spanDays - trend.lossSpanDays);
    // A line falling from 50000 to 49000 gives 2.0; a rising one gives a negative loss.
    trend.lossPercent =
        atSpanStart > 0.0 ? (atSpanStart - trend.fullAtEnd) / atSpanStart * 100.0 : 0.0;

    const double target = replacementHealth * designCapacity;
    // Set before the slope is tested, so it also holds for a flat or rising line.
    trend.alreadyBelow = trend.fullAtEnd < target;
    if (!(b < 0.0)) {
        return trend;
    }
    const double start = static_cast<double>(trend.windowStart);
    trend.reaches = true;
    // With mean 100 at day 10, slope -0.5 and target 80, the crossing is 10 + -20 / -0.5 = day 50.
    // It lies before the window's end when alreadyBelow is set.
    trend.reachesAt = start + (meanX + (target - meanY) / b) * daySeconds;

    // The days d at which the line's 90 % band meets the target:
    // (b d' - t)^2 = q^2 s^2 (1/n + d'^2 / sxx), with d' = d - meanX and t = target - meanY.
    const double q = studentT90(static_cast<int>(x.size()) - 2);
    const double g = q * q * s2 / sxx;
    const double t = target - meanY;
    // Positive exactly when the slope differs from zero by more than the band allows; only then is
    // the interval closed.
    const double a2 = b * b - g;
    const double a1 = -2.0 * b * t;
    const double a0 = t * t - q * q * s2 / n;
    if (a2 > 0.0) {
        const double discriminant = a1 * a1 - 4.0 * a2 * a0;
        // In exact arithmetic the roots are real here, because the quadratic is not above zero at
        // the estimate t / b. A negative discriminant can only be rounding and counts as 0.
        const double root = discriminant > 0.0 ? std::sqrt(discriminant) : 0.0;
        const double d1 = (-a1 - root) / (2.0 * a2);
        const double d2 = (-a1 + root) / (2.0 * a2);
        trend.earliest = start + (meanX + (d1 < d2 ? d1 : d2)) * daySeconds;
        trend.latest = start + (meanX + (d1 < d2 ? d2 : d1)) * daySeconds;
        trend.latestBounded = true;
    } else {
        // The band holds a flat line: the interval has no end. It starts at the larger
        // root when the estimate lies on that ray, else with the last point.
        trend.latest = INFINITY;
        trend.latestBounded = false;
        trend.earliest = static_cast<double>(trend.windowEnd);
        const double discriminant = a1 * a1 - 4.0 * a2 * a0;
        if (a2 < 0.0 && discriminant >= 0.0) {
            const double root = std::sqrt(discriminant);
            const double d1 = (-a1 - root) / (2.0 * a2);
            const double d2 = (-a1 + root) / (2.0 * a2);
            // Dividing by the negative a2 reverses the order of the roots, so the larger is picked
            // by comparison.
            const double larger = d1 > d2 ? d1 : d2;
            if (t / b >= larger) {
                trend.earliest = start + (meanX + larger) * daySeconds;
            }
        }
    }
    return trend;
}
