/*
 * Turns recorded sleeps into one HTML section, built up as a string. Sleeps inside the time window
 * are picked first, then walked from the back of the list: each becomes a table row, and those
 * that pass countsForAverage are also added to the total of their week. The week table and the
 * closing sentence on high drain come from those totals alone. When no sleep is picked, or none
 * counts, a short note ends the section early.
 */
#include "tools/quenvor-status/SleepReport.h"

#include "history/SleepRecorder.h"
#include "tools/quenvor-status/HistoryFormat.h"
#include "tools/quenvor-status/SleepListing.h"

namespace {

// Weeks start on Monday 00:00 UTC; 1970-01-01 was a Thursday.
constexpr std::int64_t weekSeconds = 7 * 86400;
constexpr std::int64_t firstMonday = 4 * 86400;

std::int64_t weekStart(std::int64_t utc) {
    // % keeps the sign of its left side, so a time before firstMonday gives a negative offset and
    // needs a week added. For utc 0 the offset -345600 becomes 259200, and the result is -259200,
    // Monday 1969-12-29.
    const std::int64_t offset = (utc - firstMonday) % weekSeconds;
    return utc - (offset < 0 ? offset + weekSeconds : offset);
}

// The energy all packs used, mWh; false when one reports a percent only.
bool usedMwh(const SleepRecord& sleep, double& used) {
    used = 0.0;
    for (const SleepBattery& battery : sleep.batteries) {
        if (!battery.hasEnergy) {
            // used then holds only the packs summed so far, so it means nothing to the caller.
            return false;
        }
        used += static_cast<double>(battery.beforeMwh) - static_cast<double>(battery.afterMwh);
    }
    return !sleep.batteries.empty();
}

// The test of asleepSeconds also keeps the weekly divisions by hours away from zero, since a week
// is created only for a sleep that passes here.
bool countsForAverage(const SleepRecord& sleep) {
    return !sleep.acChanged && !sleep.notAllAsleep && sleep.acBefore == 0 &&
           sleep.asleepSeconds > 0 && !sleep.batteries.empty();
}

// The first reason that fits is the only one shown. An acBefore other than 0 or 1 gets no note,
// yet countsForAverage still leaves that sleep out.
std::string marks(const SleepRecord& sleep) {
    if (sleep.acChanged) {
        return "A/C changed";
    }
    if (sleep.notAllAsleep) {
        return "not all asleep";
    }
    if (sleep.acBefore == 1) {
        return "on A/C";
    }
    return "";
}

struct WeekTotal {
    std::int64_t start = 0;
    int sleeps = 0;
    double hours = 0.0;
    double usedPercent = 0.0;
    double usedMwh = 0.0;
    bool energies = true;
};

}  // namespace

std::string sleepSectionHtml(const std::vector<SleepRecord>& sleeps, std::int64_t now) {
    std::string html = "<section class=\"sleep\">\n<h2>Sleep</h2>\n";
    const std::int64_t since = now - sleepReportDays * 86400;
    std::vector<const SleepRecord*> recent;
    for (const SleepRecord& sleep : sleeps) {
        if (sleep.start >= since && sleep.start <= now) {
            recent.push_back(&sleep);
        }
    }
    if (recent.empty()) {
        return html + "<p class=\"note\">No sleep recorded in the last 14 days.</p>\n</section>\n";
    }
    html +=
        "<p class=\"note\">Each sleep of the last 14 days: the charge all batteries lost while "
        "asleep, per hour, in percent of their full charge and in milliwatts.</p>\n"
        "<table class=\"sleeps\">\n<tr><th>Start</th><th class=\"n\">Asleep</th>"
        "<th class=\"n\">Drain %/h</th><th class=\"n\">Drain mW</th><th>Note</th></tr>\n";
    std::vector<WeekTotal> weeks;
    for (auto it = recent.rbegin(); it != recent.rend(); ++it) {
        const SleepRecord& sleep = **it;
        const double hours = static_cast<double>(sleep.asleepSeconds) / 3600.0;
        const double percent = sleepUsedPercent(sleep);
        double used = 0.0;
        const bool energies = usedMwh(sleep, used);
        html +=
            "<tr><td>" + localDateTime(sleep.start) + "</td><td class=\"n\">" +
            sleepLengthText(sleep.asleepSeconds) + "</td><td class=\"n\">" +
            (hours > 0.0 ? formatted("%.2f", percent / hours) : std::string("&#8212;")) +
            "</td><td class=\"n\">" +
            (energies && hours > 0.0 ? formatted("%.0f", used / hours) : std::string("&#8212;")) +
            "</td><td>" + marks(sleep) + "</td></tr>\n";
        if (!countsForAverage(sleep)) {
            continue;
        }
        const std::int64_t week = weekStart(sleep.start);
        // Only the last week is compared, so the sleeps of one week must be adjacent in the input,
        // or that week would get two rows.
        if (weeks.empty() || weeks.back().start != week) {
            weeks.push_back(WeekTotal{week});
        }
        WeekTotal& total = weeks.back();
        ++total.sleeps;
        total.hours += hours;
        total.usedPercent += percent;
        total.usedMwh += used;
        // One sleep without energies turns this off for the whole week, which hides the incomplete
        // usedMwh sum behind a dash.
        total.energies = total.energies && energies;
    }
    html += "</table>\n";
    if (weeks.empty()) {
        return html +
               "<p class=\"note\">No sleep on battery alone in these days to average.</p>\n"
               "</section>\n";
    }
    html +=
        "<h3>Average by week</h3>\n<table class=\"weeks\">\n<tr><th>Week of</th>"
        "<th class=\"n\">Sleeps</th><th class=\"n\">Asleep</th><th class=\"n\">Drain %/h</th>"
        "<th class=\"n\">Drain mW</th></tr>\n";
    double hours = 0.0;
    double percent = 0.0;
    for (auto it = weeks.begin(); it != weeks.end(); ++it) {
        hours += it->hours;
        percent += it->usedPercent;
        html +=
            "<tr><td>" + localDate(it->start) + "</td><td class=\"n\">" +
            std::to_string(it->sleeps) + "</td><td class=\"n\">" + formatted("%.1f h", it->hours) +
            "</td><td class=\"n\">" + formatted("%.2f", it->usedPercent / it->hours) +
            "</td><td class=\"n\">" +
            (it->energies ? formatted("%.0f", it->usedMwh / it->hours) : std::string("&#8212;")) +
            "</td></tr>\n";
    }
    html += "</table>\n";
    // Dividing the sums weights each week by its hours: 40 % in 40 h and 30 % in 10 h give 1.4
    // %/h, not the 2 %/h that averaging the two weekly rates would give.
    const double drain = percent / hours;
    if (drain > highSleepDrainPercentPerHour) {
        html += formatted(
            "<p>Asleep, the batteries lose %.1f %% of their charge an hour: a "
            "full charge would be gone after %.0f hours asleep, under two days.</p>\n",
            drain, 100.0 / drain);
    }
    return html + "</section>\n";
}
