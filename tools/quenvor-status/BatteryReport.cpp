/*
 * Turns the stored history of each battery into one HTML page with its style sheet and SVG charts
 * inside. batteryReportHtml reads the batteries and calls packSection for each, which loads that
 * battery's records once and hands them to the table, sentence and chart builders. A chart builder
 * first settles the value ranges of a Frame, then appends elements placed through Frame::x and
 * Frame::y; SVG paints in document order, so what is appended later covers what came before. The
 * builders share no mutable state and return strings. Record lists are walked as ascending in
 * time, and names from the store pass through htmlText on their way into markup.
 */
#include "tools/quenvor-status/BatteryReport.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "battery/ChargeLimitState.h"
#include "platform/BatteryRecords.h"
#include "tools/quenvor-status/HistoryFormat.h"
#include "tools/quenvor-status/SleepReport.h"

namespace {

// A fixed length, used for widths and windows of time. Local midnights are not found by adding it,
// since a day on which the clocks change has 23 or 25 hours; nextMonthStart and dayGrid go through
// mktime for that.
constexpr std::int64_t daySeconds = 86400;
constexpr std::int64_t weekSeconds = 7 * daySeconds;
// The projection is drawn at most this far beyond the last reading.
constexpr std::int64_t projectionHorizon = 5 * 365 * daySeconds;

// The class names here are the ones the chart and table builders write as literals, so a rename
// has to be made in both places. The dark block stands last because a media query adds no
// specificity: its rules win over the equal ones above only by coming later.
constexpr const char* styleSheet = R"(
body { font-family: "Liberation Sans", Arial, sans-serif; margin: 2em auto; max-width: 54em;
       padding: 0 1em; color: #1d1d1d; background: #fff; line-height: 1.4; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.25em; margin-top: 2em; border-bottom: 1px solid #ccc; }
h3 { font-size: 1em; margin: 1.4em 0 0.4em; }
p.note { color: #555; margin-top: 0; }
p.wear { font-size: 1.1em; }
table { border-collapse: collapse; margin: 0.4em 0; }
th, td { padding: 0.2em 0.8em 0.2em 0; text-align: left; vertical-align: top; }
td.n, th.n { text-align: right; }
table.weeks th { border-bottom: 1px solid #999; }
table.weeks td { border-bottom: 1px solid #eee; }
svg { display: block; max-width: 100%; height: auto; }
svg text { font-size: 11px; fill: #333; }
.grid { stroke: #e3e3e3; stroke-width: 1; }
.axis { stroke: #777; stroke-width: 1; }
.full { fill: none; stroke: #1f63b6; stroke-width: 1.6; }
.design { stroke: #777; stroke-width: 1; stroke-dasharray: 6 4; }
.limit { stroke: #d27000; stroke-width: 1.2; stroke-dasharray: 3 3; }
.trend { stroke: #b3261e; stroke-width: 1.6; }
.projection { stroke: #b3261e; stroke-width: 1.6; stroke-dasharray: 7 5; }
.interval { fill: #d27000; fill-opacity: 0.25; }
.charge { fill: none; stroke: #2e7d32; stroke-width: 1.4; }
.ac { fill: #f5d76e; fill-opacity: 0.45; }
.charge-limit { fill: none; stroke: #7b1fa2; stroke-width: 1.4; }
.charge-limit-start { fill: none; stroke: #7b1fa2; stroke-width: 1.2; stroke-dasharray: 2 3; }
.legend rect.key { stroke: none; }
@media (prefers-color-scheme: dark) {
  body { color: #e6e6e6; background: #161616; }
  h2 { border-color: #444; }
  p.note { color: #aaa; }
  svg text { fill: #ccc; }
  .grid { stroke: #333; }
  .axis { stroke: #999; }
  .full { stroke: #6ea8ff; }
  .charge { stroke: #7bd17f; }
  .charge-limit, .charge-limit-start { stroke: #ce93d8; }
  .trend, .projection { stroke: #ff7a70; }
  .ac { fill-opacity: 0.22; }
  table.weeks td { border-color: #2a2a2a; }
}
)";

// A chart's frame: the picture's size and the plot area inside it.
struct Frame {
    // The defaults leave a plot of 680 by 238 units: 760 - 64 - 16 wide and 300 - 26 - 36 high.
    // The margins hold the axis labels. A chart that changes the size or the ranges must do so
    // before it places anything.
    double width = 760;
    double height = 300;
    double left = 64;
    double right = 16;
    double top = 26;
    double bottom = 36;
    double x0 = 0, x1 = 1;  // the values at the plot's left and right edge
    double y0 = 0, y1 = 1;  // at its bottom and top

    // Divides by x1 - x0, so the range must not be empty. Nothing is clamped: a value outside the
    // range lands outside the plot. Over the 7 days of the charge chart one day is 680 / 7, about
    // 97 units.
    double x(double value) const {
        return left + (value - x0) / (x1 - x0) * (width - left - right);
    }
    // SVG's y grows downwards, hence the subtraction from the plot's bottom edge. In the charge
    // chart, 230 high with a range of 0 to 100, the value 50 lands at 230 - 36 - 84 = 110.
    double y(double value) const {
        return height - bottom - (value - y0) / (y1 - y0) * (height - top - bottom);
    }
};

std::string number(double value) {
    return formatted("%.1f", value);
}

// cls goes into the markup as it is, so callers pass fixed class names from styleSheet.
std::string line(const char* cls, double xa, double ya, double xb, double yb) {
    return "<line class=\"" + std::string(cls) + "\" x1=\"" + number(xa) + "\" y1=\"" + number(ya) +
           "\" x2=\"" + number(xb) + "\" y2=\"" + number(yb) + "\"/>\n";
}

// y is the baseline of the text, not its middle, which is why callers add or subtract a few units.
// The text goes through htmlText here, so callers hand over plain text and no markup.
std::string label(double x, double y, const std::string& text, const char* anchor = "middle") {
    return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"" + anchor + "\">" +
           htmlText(text) + "</text>\n";
}

// A step for about `count` ticks over span, of 1, 2 or 5 times a power of ten.
double niceStep(double span, int count) {
    // span must be above 0, as its logarithm is taken. For a span of 11001 and 5 ticks raw is
    // 2200.2 and power 1000; 1000 and 2000 are too small, so the step is 5000.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    // By its making power is at most raw and ten times power above it, so the loop finds a step;
    // this covers a logarithm rounded the wrong way.
    return 10.0 * power;
}

// The viewBox equals the picture's size, so one unit is one pixel at full size. When the style's
// max-width shrinks the picture, the coordinates stay valid and everything scales together.
std::string svgOpen(const Frame& frame, const std::string& title) {
    return formatted(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" "
               "viewBox=\"0 0 %.0f %.0f\" role=\"img\">\n",
               frame.width, frame.height, frame.width, frame.height) +
           "<title>" + htmlText(title) + "</title>\n";
}

// Horizontal grid lines and their labels, in the unit's text.
std::string valueGrid(const Frame& frame, double step, const char* unit) {
    std::string svg;
    // Starts at the first multiple of step at or above y0. The 1e-9 keeps the top line when
    // repeated addition leaves v a hair above y1. step must be positive, or the loop would not
    // end.
    for (double v = std::ceil(frame.y0 / step) * step; v <= frame.y1 + 1e-9; v += step) {
        const double y = frame.y(v);
        svg += line("grid", frame.left, y, frame.width - frame.right, y);
        // Four units below the line as baseline, so that the 11 px digits sit about level with it.
        svg += label(frame.left - 6, y + 4, formatted("%.0f%s", v, unit), "end");
    }
    return svg;
}

// Local midnight of the first day of the month after utc's (or `months` after it).
std::int64_t nextMonthStart(std::int64_t utc, int months) {
    std::tm parts = localParts(utc);
    // Set before the month is moved on: the 31st of January plus one month would otherwise be
    // normalised into March.
    parts.tm_mday = 1;
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // May run past 11; mktime carries it into the year, so December (11) plus 1 becomes January of
    // the next year.
    parts.tm_mon += months;
    // Lets mktime find out whether summer time holds on the new date. The flag taken over from utc
    // may belong to the other half of the year and would shift the result by an hour.
    parts.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&parts));
}

// Vertical lines at the starts of months, labelled "Mar 2026", at most about 8 labels.
std::string monthGrid(const Frame& frame) {
    static constexpr const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // 30.44 days is the mean length of a month. A chart of 20 months tries 20, 10 and then 6.7
    // labels, and so settles on every third month.
    const double months = (frame.x1 - frame.x0) / (30.44 * daySeconds);
    int every = 1;
    for (const int candidate : {1, 2, 3, 6, 12, 24}) {
        every = candidate;
        if (months / candidate <= 8) {
            break;
        }
    }
    std::string svg;
    int labels = 0;
    for (std::int64_t t = nextMonthStart(static_cast<std::int64_t>(frame.x0), 1);
         t <= static_cast<std::int64_t>(frame.x1); t = nextMonthStart(t, 1)) {
        const std::tm parts = localParts(t);
        // tm_mon counts from 0 for January, so the labels keep to fixed months whatever the
        // chart's start: with every at 3 they are January, April, July and October.
        if (parts.tm_mon % every != 0) {
            continue;
        }
        const double x = frame.x(static_cast<double>(t));
        svg += line("grid", x, frame.top, x, frame.height - frame.bottom);
        svg += label(x, frame.height - frame.bottom + 16,
                     std::string(names[parts.tm_mon]) + " " + std::to_string(parts.tm_year + 1900));
        ++labels;
    }
    if (labels == 0) {  // less than a month: the first and the last day
        svg += label(frame.left, frame.height - frame.bottom + 16,
                     localDate(static_cast<std::int64_t>(frame.x0)), "start");
        svg += label(frame.width - frame.right, frame.height - frame.bottom + 16,
                     localDate(static_cast<std::int64_t>(frame.x1)), "end");
    }
    return svg;
}

// The chart builders append the axes last, so that grid lines, fills and curves do not cover them.
std::string plotAxes(const Frame& frame) {
    return line("axis", frame.left, frame.height - frame.bottom, frame.width - frame.right,
                frame.height - frame.bottom) +
           line("axis", frame.left, frame.top, frame.left, frame.height - frame.bottom);
}

// points must not be empty and must ascend in time, since the time range comes from its first and
// last element. packSection calls this only with readings present and a design capacity above 0.
std::string capacityChart(const std::vector<CapacityPoint>& points, const CapacityTrend& trend,
                          double design) {
    Frame frame;
    frame.x0 = static_cast<double>(points.front().time);
    frame.x1 = static_cast<double>(points.back().time);
    const double target = replacementHealth * design;
    bool projection = false;
    if (trend.enough && trend.reaches && !trend.alreadyBelow &&
        trend.reachesAt < frame.x1 + projectionHorizon) {
        projection = true;
        // The axis reaches to the projected date or, when it is bounded, to the late end of the
        // interval, cut at the horizon. With the projected date 400 days after the last reading
        // and latest 3000 days after it, the end is 1825 days, and the margin of 15 makes it 1840.
        double end = trend.reachesAt;
        if (trend.latestBounded) {
            end = std::max(end, std::min(trend.latest, frame.x1 + projectionHorizon));
        }
        frame.x1 = std::max(frame.x1, end + 15.0 * daySeconds);
    }
    // A single reading gives x0 equal to x1, which would make Frame::x divide by zero. A day on
    // each side also keeps a very short history from being stretched over the whole width.
    if (frame.x1 - frame.x0 < 2.0 * daySeconds) {
        frame.x0 -= daySeconds;
        frame.x1 += daySeconds;
    }
    // Starting from the two reference lines rather than the readings keeps both inside the plot,
    // even when all readings lie well above the target or beyond the design capacity.
    double low = target;
    double high = design;
    for (const CapacityPoint& point : points) {
        low = std::min(low, static_cast<double>(point.fullCapacity));
        high = std::max(high, static_cast<double>(point.fullCapacity));
    }
    // The factor covers the margins added below, and the 1.0 keeps the span positive for niceStep
    // when low equals high.
    const double step = niceStep((high - low) * 1.1 + 1.0, 5);
    // Both edges are rounded outwards to multiples of step, so grid lines fall on them. For 40000
    // to 50000 the step is 5000: 39500 goes down to 35000, and 50300 goes up to 55000.
    frame.y0 = std::floor((low - (high - low) * 0.05) / step) * step;
    frame.y1 = std::ceil((high + (high - low) * 0.03) / step) * step;
    // With low equal to high on an exact multiple of step both roundings meet, and Frame::y would
    // divide by zero.
    if (frame.y1 <= frame.y0) {
        frame.y1 = frame.y0 + step;
    }

    std::string svg = svgOpen(frame, "Full-charge capacity over time, in mWh");
    svg += valueGrid(frame, step, "");
    svg += monthGrid(frame);
    svg += label(frame.left, 12, "mWh", "middle");
    // The shaded bar is cut to the plot's time range; without a bounded late end it runs to the
    // right edge. It is 12 units high, centred on the target line, and at least 1 wide so that a
    // narrow interval stays visible.
    if (projection && trend.latest > trend.earliest) {
        const double a = frame.x(std::max(trend.earliest, frame.x0));
        const double b = frame.x(std::min(trend.latestBounded ? trend.latest : frame.x1, frame.x1));
        svg += formatted(
            "<rect class=\"interval\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" "
            "height=\"12\"/>\n",
            a, frame.y(target) - 6, std::max(b - a, 1.0));
    }
    svg += line("design", frame.left, frame.y(design), frame.width - frame.right, frame.y(design));
    svg += line("limit", frame.left, frame.y(target), frame.width - frame.right, frame.y(target));
    svg += label(frame.width - frame.right - 2, frame.y(design) - 4, "design capacity", "end");
    // The 80 is plain text, while the line's height comes from replacementHealth; a change of that
    // constant needs this label, the captions and the wear sentences changed as well.
    svg += label(frame.left + 4, frame.y(target) - 5, "80 % of design", "start");

    if (trend.enough) {
        const double ws = static_cast<double>(trend.windowStart);
        const double we = static_cast<double>(trend.windowEnd);
        // Times are in seconds, so the daily slope is converted. The line is anchored at the
        // window's end: with a slope of -10 mWh a day, at() gives fullAtEnd + 300 for a time 30
        // days earlier.
        const double perSecond = trend.slopePerDay / daySeconds;
        const auto at = [&](double t) { return trend.fullAtEnd + perSecond * (t - we); };
        svg += line("trend", frame.x(ws), frame.y(at(ws)), frame.x(we), frame.y(at(we)));
        if (projection) {
            // Begins where the trend line ends, so the two join, and stops at the target rather
            // than at the edge of the plot.
            svg += line("projection", frame.x(we), frame.y(at(we)), frame.x(trend.reachesAt),
                        frame.y(target));
        }
    }
    // The readings last, over the trend.
    std::string polyline = "<polyline class=\"full\" points=\"";
    for (const CapacityPoint& point : points) {
        polyline += number(frame.x(static_cast<double>(point.time))) + "," +
                    number(frame.y(point.fullCapacity)) + " ";
    }
    svg += polyline + "\"/>\n";
    svg += plotAxes(frame);
    return svg + "</svg>\n";
}

// Local midnights between two times, labelled "Mon 21".
std::string dayGrid(const Frame& frame) {
    static constexpr const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::string svg;
    std::tm parts = localParts(static_cast<std::int64_t>(frame.x0));
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // Starts at 1 because midnight of the first day is at or before the left edge. Seven days can
    // hold an eighth midnight when one of them has only 23 hours; the break ends the loop in the
    // other cases.
    for (int d = 1; d <= 8; ++d) {
        // Each midnight is worked out afresh from the first day. mktime carries a day past the
        // month's end into the next month and, with tm_isdst at -1, stays on local midnight across
        // a clock change.
        std::tm day = parts;
        day.tm_mday += d;
        day.tm_isdst = -1;
        const std::int64_t t = static_cast<std::int64_t>(std::mktime(&day));
        if (t > static_cast<std::int64_t>(frame.x1)) {
            break;
        }
        const std::tm shown = localParts(t);
        const double x = frame.x(static_cast<double>(t));
        svg += line("grid", x, frame.top, x, frame.height - frame.bottom);
        // The label names the day that begins at this line, so it is moved right, towards the
        // middle of the day's 97 units.
        svg += label(x + 38, frame.height - frame.bottom + 16,
                     std::string(names[shown.tm_wday]) + " " + std::to_string(shown.tm_mday));
    }
    return svg;
}

// Step lines through the spans, one threshold each: a polyline per run of spans that join,
// broken where the limit was off or not known.
std::string limitLines(const Frame& frame, const std::vector<LimitSpan>& spans, bool start) {
    std::string svg;
    std::string points;
    std::int64_t lastTo = 0;
    for (const LimitSpan& span : spans) {
        const std::uint32_t value = start ? span.limit.start : span.limit.end;
        // A span that does not begin exactly where the last one ended closes the line so far.
        // Periods with the limit off have no span, so they show up here as such a gap.
        if (!points.empty() && span.from != lastTo) {
            svg += "<polyline class=\"" +
                   std::string(start ? "charge-limit-start" : "charge-limit") + "\" points=\"" +
                   points + "\"/>\n";
            points.clear();
        }
        if (start && value == 0) {
            lastTo = -1;  // no start threshold: that span breaks the start's line
            continue;
        }
        const double y = frame.y(value);
        // Two points per span, at the same height. When the next span joins, its first point has
        // the same x as this one's second, which draws the vertical step between two limits.
        points += number(frame.x(static_cast<double>(span.from))) + "," + number(y) + " " +
                  number(frame.x(static_cast<double>(span.to))) + "," + number(y) + " ";
        lastTo = span.to;
    }
    // The last run has no span after it that would close it.
    if (!points.empty()) {
        svg += "<polyline class=\"" + std::string(start ? "charge-limit-start" : "charge-limit") +
               "\" points=\"" + points + "\"/>\n";
    }
    return svg;
}

std::string chargeChart(const std::vector<ChargePoint>& points,
                        const std::vector<LimitSpan>& limits, std::int64_t now) {
    Frame frame;
    frame.height = 230;
    // The range is the full week up to now, not that of the readings, so times without readings
    // stay visible as empty space.
    frame.x0 = static_cast<double>(now - weekSeconds);
    frame.x1 = static_cast<double>(now);
    frame.y0 = 0;
    frame.y1 = 100;
    std::string svg =
        svgOpen(frame, limits.empty() ? "Charge over the last 7 days, in percent; A/C shaded"
                                      : "Charge over the last 7 days, in percent; A/C shaded; "
                                        "the charge limit as a line");
    // A/C periods: runs of minutes on the line, broken where readings stop.
    std::string shading;
    for (std::size_t i = 0; i < points.size();) {
        if (points[i].acLineStatus != 1) {
            ++i;
            continue;
        }
        std::size_t j = i;
        // Readings come once a minute, so up to two missing ones (a distance of 180 seconds) do
        // not split a period; a longer gap does, as the power source in it is not known.
        while (j + 1 < points.size() && points[j + 1].acLineStatus == 1 &&
               points[j + 1].time - points[j].time <= 180) {
            ++j;
        }
        const double a = frame.x(static_cast<double>(points[i].time));
        // A reading stands for its whole minute, hence the 60. One minute is only about 0.07 units
        // wide, so a lone reading is widened to 0.5 below.
        const double b = frame.x(static_cast<double>(points[j].time + 60));
        shading += formatted(
            "<rect class=\"ac\" x=\"%.1f\" y=\"%.1f\" width=\"%.1f\" "
            "height=\"%.1f\"/>\n",
            a, frame.top, std::max(b - a, 0.5), frame.height - frame.top - frame.bottom);
        i = j + 1;
    }
    // Appended before the grid and the curves, so that the shading lies behind them.
    svg += shading;
    svg += valueGrid(frame, 25, " %");
    svg += dayGrid(frame);
    // The charge, one point per pixel at most; a gap of more than 10 minutes breaks it.
    std::string lines;
    std::string current;
    // Far to the left of any reading, so that the first one of each run is kept.
    double lastX = -1e9;
    std::int64_t lastTime = 0;
    for (const ChargePoint& point : points) {
        const double x = frame.x(static_cast<double>(point.time));
        if (!current.empty() && point.time - lastTime > 600) {
            lines += "<polyline class=\"charge\" points=\"" + current + "\"/>\n";
            current.clear();
            lastX = -1e9;
        }
        // Moved on for skipped readings too. One unit spans about 889 seconds, more than the 600
        // that count as a gap, so measuring from the last drawn point would break the line at
        // nearly every point.
        lastTime = point.time;
        if (x - lastX < 1.0) {
            continue;
        }
        lastX = x;
        current += number(x) + "," + number(frame.y(point.percentTenths / 10.0)) + " ";
    }
    if (!current.empty()) {
        lines += "<polyline class=\"charge\" points=\"" + current + "\"/>\n";
    }
    svg += lines;
    if (!limits.empty()) {
        // The start threshold goes first, so the solid end line lies on top where the two meet.
        svg += limitLines(frame, limits, true);
        svg += limitLines(frame, limits, false);
        // Only the latest limit is labelled. The text ends at x, so the lower bound of 64 units
        // from the left edge leaves it room when the line is short.
        const LimitSpan& last = limits.back();
        // At the line's right end, kept inside the plot.
        const double x = std::max(frame.x(static_cast<double>(last.to)) - 2, frame.left + 64);
        svg +=
            label(x, frame.y(last.limit.end) - 4, formatted("%u %% limit", last.limit.end), "end");
    }
    svg += plotAxes(frame);
    return svg + "</svg>\n";
}

std::string percentCell(std::uint32_t percent) {
    return formatted("<td class=\"n\">%u %%</td>", percent);
}

// The limit in effect at the chart's left edge and each change after it.
std::string limitTable(const std::vector<ChargeLimitChange>& changes) {
    // The first row may carry a time before the 7 days: a change keeps its own time here, and only
    // limitSpans cuts it to the chart.
    std::string html =
        "<table class=\"weeks limits\">\n<tr><th>In effect since</th><th class=\"n\">Start</th>"
        "<th class=\"n\">End</th><th>Setting</th></tr>\n";
    for (const ChargeLimitChange& change : changes) {
        html += "<tr><td>" + localDateTime(change.time) + "</td>" +
                percentCell(change.limit.start) + percentCell(change.limit.end) + "<td>" +
                (change.limit.off() ? std::string("off")
                                    : formatted("charges to %u %%", change.limit.end)) +
                "</td></tr>\n";
    }
    return html + "</table>\n";
}

// The last reading of the 7 days, in words: its charge and what the battery was doing, a
// battery held at its limit named so (never as discharging).
std::string lastReadingText(const ChargePoint& point,
                            const std::vector<ChargeLimitChange>& limits) {
    // There is no break: with changes in ascending order the last match is the one in effect. It
    // stays null when each change is later than the reading, and the test for a held battery is
    // then skipped.
    const ChargeLimitChange* inEffect = nullptr;
    for (const ChargeLimitChange& change : limits) {
        if (change.time <= point.time) {
            inEffect = &change;
        }
    }
    // The history keeps the rate, not the state: its sign stands for it.
    const std::uint32_t powerState = point.rate > 0   ? BATTERY_CHARGING
                                     : point.rate < 0 ? BATTERY_DISCHARGING
                                                      : 0;
    std::string state;
    // Asked before the sign of the rate, because a battery held at its limit may still show a
    // small rate, which would otherwise be reported as charging or discharging.
    if (inEffect && heldAtChargeLimit(point.acLineStatus == 1, powerState, point.rate,
                                      point.percentTenths / 10.0, inEffect->limit)) {
        state = heldAtChargeLimitText(inEffect->limit);
    } else if (point.rate > 0) {
        // The rate is in milliwatts: 12500 reads as 12.5 W.
        state = formatted("charging at %.1f W", point.rate / 1000.0);
    } else if (point.rate < 0) {
        state = formatted("discharging at %.1f W", -point.rate / 1000.0);
    } else {
        state = point.acLineStatus == 1 ? "on A/C, not charging" : "idle";
    }
    return localDateTime(point.time) + formatted(": %.1f %%, ", point.percentTenths / 10.0) + state;
}

std::string hoursText(double hours) {
    // Written as a negation so that NaN, from 0 divided by 0, gives the dash as well; the upper
    // bound catches infinity from a zero rate. The dash is an HTML entity, so the result goes into
    // markup without htmlText.
    if (!(hours > 0.0) || hours > 1e5) {
        return "&#8212;";
    }
    // Rounded to whole minutes before the split, so that the minutes cannot come out as 60: 1.999
    // hours is 120 minutes and reads 2:00.
    const long minutes = std::lround(hours * 60.0);
    return formatted("%ld:%02ld", minutes / 60, minutes % 60);
}

// The capacity in force at time: the last row at or before it, else the first after.
const CapacityPoint* capacityAt(const std::vector<CapacityPoint>& points, std::int64_t time) {
    // Null only for an empty list. The pointer leads into the caller's vector and is valid as long
    // as that is unchanged.
    const CapacityPoint* found = points.empty() ? nullptr : &points.front();
    for (const CapacityPoint& point : points) {
        if (point.time > time) {
            break;
        }
        found = &point;
    }
    return found;
}

std::string weeklyTable(const std::vector<WeeklyDischarge>& weeks,
                        const std::vector<CapacityPoint>& points, double design) {
    if (weeks.empty()) {
        return "<p class=\"note\">No discharge recorded yet.</p>\n";
    }
    std::string html =
        "<table class=\"weeks\">\n<tr><th>Week of</th><th class=\"n\">Full capacity</th>"
        "<th class=\"n\">Average discharge</th><th class=\"n\">Full charge lasts</th>"
        "<th class=\"n\">At design capacity</th></tr>\n";
    for (auto it = weeks.rbegin(); it != weeks.rend(); ++it) {
        // Looked up for the week's last second, so a capacity recorded during the week already
        // counts for it.
        const CapacityPoint* capacity = capacityAt(points, it->weekStart + weekSeconds - 1);
        // 0 stands for no reading; both the capacity cell and hoursText turn it into a dash.
        const double full = capacity ? capacity->fullCapacity : 0.0;
        const double watts = it->averageDischargeMw / 1000.0;
        // mWh divided by mW gives hours: 45000 mWh at an average of 9000 mW reads 5:00.
        html += "<tr><td>" + localDate(it->weekStart) + "</td><td class=\"n\">" +
                (full > 0 ? formatted("%.0f mWh", full) : std::string("&#8212;")) +
                "</td><td class=\"n\">" + formatted("%.1f W", watts) + "</td><td class=\"n\">" +
                hoursText(full / it->averageDischargeMw) + "</td><td class=\"n\">" +
                hoursText(design / it->averageDischargeMw) + "</td></tr>\n";
    }
    return html + "</table>\n";
}

// The unit follows the length: 45 days stay days, 100 days become 3 months (100 / 30.44 is 3.3),
// and from 182 days on the text is fixed.
std::string spanText(double days) {
    if (days >= 182.0) {
        return "the last 6 months";
    }
    if (days >= 60.0) {
        return formatted("the last %ld months", std::lround(days / 30.44));
    }
    return formatted("the last %ld days", std::lround(days));
}

// Returns plain text, which the caller passes through htmlText. With neither maker nor model known
// the title is the number alone.
std::string packTitle(const HistoryBattery& battery, int number) {
    std::string name = battery.manufacturer;
    if (!battery.model.empty()) {
        name += (name.empty() ? "" : " ") + battery.model;
    }
    return formatted("Battery %d", number) + (name.empty() ? "" : ": " + name);
}

// value is inserted as markup, so texts from the store must have gone through htmlText before.
std::string identityRow(const char* name, const std::string& value) {
    return std::string("<tr><th>") + name + "</th><td>" + value + "</td></tr>\n";
}

// number is the battery's place on the page, counted from 1; the store is asked by battery.id.
std::string packSection(HistoryStore& store, const HistoryBattery& battery, int number,
                        std::int64_t now) {
    const std::vector<CapacityPoint> capacity = store.capacityHistory(battery.id, 0);
    const std::vector<ChargePoint> charge = store.chargeHistory(battery.id, now - weekSeconds);
    const std::vector<WeeklyDischarge> weeks = store.weeklyDischarge(battery.id, 0);
    const std::vector<ChargeLimitChange> limits =
        store.chargeLimitHistory(battery.id, now - weekSeconds);
    const CapacityPoint* latest = capacity.empty() ? nullptr : &capacity.back();
    // The battery's own design capacity comes first, that of its latest reading second. If neither
    // is above 0, the design and health rows say unknown and the capacity chart is left out.
    double design = battery.designCapacity;
    if (!(design > 0) && latest) {
        design = latest->designCapacity;
    }
    const CapacityTrend trend =
        capacityTrend(capacity, now, static_cast<std::uint32_t>(std::lround(design)));

    std::string html = "<section>\n<h2>" + htmlText(packTitle(battery, number)) + "</h2>\n";
    html += "<table class=\"identity\">\n";
    html += identityRow("Manufacturer", htmlText(battery.manufacturer));
    html += identityRow("Model", htmlText(battery.model));
    html += identityRow("Serial number", htmlText(battery.serialNumber));
    html += identityRow("Chemistry", htmlText(battery.chemistry));
    html += identityRow("Unique ID", htmlText(battery.uniqueId));
    html +=
        identityRow("Seen", localDate(battery.firstSeen) + " to " + localDate(battery.lastSeen));
    html += identityRow("Design capacity",
                        design > 0 ? formatted("%.0f mWh", design) : std::string("unknown"));
    // Without a capacity reading these three rows are left out; latest points into capacity, which
    // lives to the end of the function.
    if (latest) {
        html += identityRow("Full charge capacity", formatted("%u mWh", latest->fullCapacity));
        html += identityRow("Health", design > 0 ? formatted("%.1f %% of design",
                                                             100.0 * latest->fullCapacity / design)
                                                 : std::string("unknown"));
        html += identityRow("Cycle count", latest->cycleCount > 0
                                               ? std::to_string(latest->cycleCount)
                                               : std::string("not counted by this battery"));
    }
    if (!charge.empty()) {
        html += identityRow("Last reading", htmlText(lastReadingText(charge.back(), limits)));
    }
    html += "</table>\n";

    html += "<h3>Full-charge capacity</h3>\n";
    html += "<p class=\"wear\">" + htmlText(wearSentence(trend, capacity.size())) + "</p>\n";
    if (const std::string interval = wearInterval(trend); !interval.empty()) {
        html += "<p class=\"note\">" + htmlText(interval) + "</p>\n";
    }
    // Guards what capacityChart relies on: a first and last reading, and a design capacity to
    // scale by.
    if (!capacity.empty() && design > 0) {
        html += capacityChart(capacity, trend, design);
        html += "<p class=\"note\">Blue: the full-charge capacity as recorded. ";
        if (trend.enough) {
            html += "Red: the trend of the last 365 days, dashed where it is projected. ";
        }
        html += "Orange: 80 % of the design capacity";
        html += trend.enough && trend.reaches && !trend.alreadyBelow
                    ? ", with the 90 % interval of the projection shaded.</p>\n"
                    : ".</p>\n";
    }

    html += "<h3>Charge in the last 7 days</h3>\n";
    if (charge.empty()) {
        html += "<p class=\"note\">No charge recorded in the last 7 days.</p>\n";
    } else {
        // The limit is known up to the pack's last reading.
        const std::vector<LimitSpan> spans =
            limitSpans(limits, now - weekSeconds, std::min(now, battery.lastSeen + 60));
        // spans holds only periods with a limit set. When it is empty, the chart's title and the
        // caption below do not mention the limit either.
        html += chargeChart(charge, spans, now);
        html += "<p class=\"note\">Shaded: on A/C power.";
        if (!spans.empty()) {
            html +=
                " Purple: the charge limit in effect, where one was set (solid: the end "
                "threshold, where charging stops; dotted: the start threshold, below which it "
                "starts again).";
        }
        html += "</p>\n";
    }
    html += "<h3>Charge limit</h3>\n";
    if (limits.empty()) {
        html += "<p class=\"note\">No charge limit recorded for this battery.</p>\n";
    } else {
        html += limitTable(limits);
    }

    html += "<h3>Battery life by week</h3>\n";
    html +=
        "<p class=\"note\">How long a full charge lasts at the week's average discharge "
        "rate, with the full-charge capacity of that week and with the design "
        "capacity.</p>\n";
    // With an unknown design capacity of 0 the last column shows dashes.
    html += weeklyTable(weeks, capacity, design);
    return html + "</section>\n";
}

}  // namespace

// A change holds until the next one, the last until to. From 100 to 200, with 80 % set at 50, off
// at 150 and 60 % at 180, the spans are 100-150 and 180-200. Neighbouring spans share the exact
// time, which limitLines needs to join them.
std::vector<LimitSpan> limitSpans(const std::vector<ChargeLimitChange>& changes, std::int64_t from,
                                  std::int64_t to) {
    std::vector<LimitSpan> spans;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const std::int64_t a = std::max(changes[i].time, from);
        const std::int64_t b = i + 1 < changes.size() ? std::min(changes[i + 1].time, to) : to;
        // Drops a limit replaced before from, one set at or after to, and one replaced in the same
        // second, besides those that are off.
        if (b > a && !changes[i].limit.off()) {
            spans.push_back(LimitSpan{a, b, changes[i].limit});
        }
    }
    return spans;
}

std::string wearSentence(const CapacityTrend& trend, std::size_t points) {
    if (!trend.enough) {
        return formatted(
            "Not enough history yet: a trend needs at least %d days and %d "
            "readings of the full-charge capacity (%zu so far).",
            trendMinimumDays, trendMinimumPoints, points);
    }
    const std::string span = spanText(trend.lossSpanDays);
    // 0.05 is where one decimal starts to show 0.1, so a smaller change in either direction reads
    // as steady instead of as 0.0 %. A negative loss is a gain and is printed without its sign.
    std::string sentence =
        trend.lossPercent >= 0.05
            ? formatted("It lost %.1f %% of its capacity in ", trend.lossPercent) + span
        : trend.lossPercent <= -0.05
            ? formatted("It gained %.1f %% of capacity in ", -trend.lossPercent) + span
            : "Its capacity held steady in " + span;
    // Checked before reaches, so that a battery already under the mark gets no date. reachesAt is
    // used only once both checks are passed.
    if (trend.alreadyBelow) {
        return sentence + "; it is below 80 % of its design capacity.";
    }
    if (!trend.reaches) {
        return sentence + "; at this rate it does not reach 80 % of its design capacity.";
    }
    return sentence + "; at this rate it reaches 80 % of its design capacity around " +
           monthAndYear(static_cast<std::int64_t>(trend.reachesAt)) + ".";
}

// Empty when there is no date to give an interval for; packSection then leaves the paragraph out.
std::string wearInterval(const CapacityTrend& trend) {
    if (!trend.enough || !trend.reaches || trend.alreadyBelow) {
        return "";
    }
    const std::string from = monthAndYear(static_cast<std::int64_t>(trend.earliest));
    // latest is read only when it is bounded; otherwise the text names the early end alone.
    if (!trend.latestBounded) {
        return "90 % interval: from " + from + " on; the history cannot yet tell how late.";
    }
    return "90 % interval: " + from + " to " +
           monthAndYear(static_cast<std::int64_t>(trend.latest)) + ".";
}

// now is passed in and used for each section, so that all of them cover the same period, however
// long the page takes to build.
std::string batteryReportHtml(HistoryStore& store, std::int64_t now, const std::string& source) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"color-scheme\" content=\"light dark\">\n"
        "<title>Battery report</title>\n<style>";
    html += styleSheet;
    html += "</style>\n</head>\n<body>\n<h1>Battery report</h1>\n";
    html += "<p class=\"note\">Made " + localDateTime(now) + " from " + htmlText(source) +
            ". Times are local.</p>\n";
    const std::vector<HistoryBattery> batteries = store.batteries();
    if (batteries.empty()) {
        html +=
            "<p>No battery in the history yet. The monitor records one reading a minute "
            "while it runs.</p>\n";
    }
    int number = 0;
    for (const HistoryBattery& battery : batteries) {
        html += packSection(store, battery, ++number, now);
    }
    // The sleep section covers the whole computer, not one battery, so it comes once after the
    // packs, and not at all when the history has no battery.
    if (!batteries.empty()) {
        html += sleepSectionHtml(store.sleeps(now - sleepReportDays * 86400), now);
    }
    return html + "</body>\n</html>\n";
}
