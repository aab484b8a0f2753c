#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "history/CapacityTrend.h"
#include "platform/HistoryStore.h"

// The battery report: one self-contained HTML page (inline SVG and CSS, no script, nothing
// fetched) of every pack in the history. Per pack: who it is, its capacity now and its
// health, its last reading (a battery held at its charge limit named so, never as
// discharging), a chart of its full-charge capacity over all its history with the trend of the
// last year and its projection to 80 % of design, a chart of its charge over the last 7
// days with the A/C periods shaded and the charge limit in effect as a step line, a table of
// the limit's changes in those days, and a table per week of the life a full charge gives;
// then the sleeps of the last 14 days and their drain (SleepReport).
// now is the report's time (UTC seconds); source names the history's file in the footer.
std::string batteryReportHtml(HistoryStore& store, std::int64_t now, const std::string& source);

// The one plain sentence of a pack's wear, and the interval of the month it reaches 80 %
// of design ("" when there is none to tell).
std::string wearSentence(const CapacityTrend& trend, std::size_t points);
std::string wearInterval(const CapacityTrend& trend);

// The spans of time, within from..to (UTC seconds), in which a limit other than off was in
// effect, oldest first: the chart's limit line, a step where it changed.
struct LimitSpan {
    std::int64_t from = 0;
    std::int64_t to = 0;
    ChargeLimit limit;
};
std::vector<LimitSpan> limitSpans(const std::vector<ChargeLimitChange>& changes, std::int64_t from,
                                  std::int64_t to);
