/*
 * Prints the sleeps of a history store and what each battery lost in them. printSleeps reads the
 * sleeps once, builds the whole output in one string and writes it at the end. CSV and text have a
 * line per battery per sleep, with the sleep's own values repeated, while JSON nests the batteries
 * inside their sleep. The small helpers decide how a value that is not known looks in each format.
 */
#include "tools/quenvor-status/SleepListing.h"

#include <string>

#include "tools/quenvor-status/HistoryFormat.h"

namespace {

// 0 and 1 are the known states; any other value reads as unknown.
const char* acText(std::uint8_t ac) {
    return ac == 0 ? "battery" : ac == 1 ? "A/C" : "unknown";
}

// Gives bare JSON words, to be inserted without quotes; an unknown state becomes null rather than
// false.
const char* acJson(std::uint8_t ac) {
    return ac == 0 ? "false" : ac == 1 ? "true" : "null";
}

// Joins the marks that are set, as in "A/C changed, found by the clocks", for the last column of
// the text table. CSV and JSON give each of these flags a field of its own.
std::string marks(const SleepRecord& sleep) {
    std::string text;
    const auto add = [&text](bool on, const char* mark) {
        if (on) {
            text += (text.empty() ? "" : ", ") + std::string(mark);
        }
    };
    add(sleep.acChanged, "A/C changed");
    add(sleep.notAllAsleep, "not all asleep");
    add(sleep.foundByClocks, "found by the clocks");
    return text;
}

// A battery without energy figures shows "-", so that its numbers are not mistaken for a measured
// amount.
std::string energyText(const SleepBattery& battery, std::uint32_t mwh) {
    return battery.hasEnergy ? std::to_string(mwh) : std::string("-");
}

std::string energyJson(const SleepBattery& battery, std::uint32_t mwh) {
    return battery.hasEnergy ? std::to_string(mwh) : std::string("null");
}

}  // namespace

std::string sleepLengthText(std::int64_t seconds) {
    // Seconds left over are dropped and a negative length counts as 0: 5430 s is 90 minutes, shown
    // as "1 h 30 min", and 59 s is "0 h 00 min".
    const std::int64_t minutes = seconds > 0 ? seconds / 60 : 0;
    // The casts make the arguments match %lld on platforms where std::int64_t is long.
    return formatted("%lld h %02lld min", static_cast<long long>(minutes / 60),
                     static_cast<long long>(minutes % 60));
}

void printSleeps(HistoryStore& store, ListingFormat format, std::int64_t since, std::FILE* out) {
    const std::vector<SleepRecord> sleeps = store.sleeps(since);
    std::string text;
    if (format == ListingFormat::Csv) {
        text =
            "start,resumed,asleep_s,awake_s,on_ac_before,on_ac_after,ac_changed,not_all_asleep,"
            "found_by_clocks,unique_id,before_mwh,resume_mwh,after_mwh,full_mwh,before_percent,"
            "after_percent,drain_mw,drain_percent_per_hour\n";
        for (const SleepRecord& sleep : sleeps) {
            // A sleep with no batteries recorded adds no row here.
            for (const SleepBattery& battery : sleep.batteries) {
                // Each row must have the 18 cells of the header. An A/C state of 255 leaves its
                // cell empty, and a battery without energy gives ",," for its three mWh cells and
                // nothing for drain_mw, so the later columns keep their places. Percentages are
                // stored in tenths: 873 is printed as 87.3.
                text +=
                    formatted("%s,%s,%lld,%lld,%s,%s,%d,%d,%d,", utcTimestamp(sleep.start).c_str(),
                              utcTimestamp(sleep.resumed).c_str(),
                              static_cast<long long>(sleep.asleepSeconds),
                              static_cast<long long>(sleep.awakeSeconds),
                              sleep.acBefore == 255 ? "" : acJson(sleep.acBefore),
                              sleep.acAfter == 255 ? "" : acJson(sleep.acAfter),
                              sleep.acChanged ? 1 : 0, sleep.notAllAsleep ? 1 : 0,
                              sleep.foundByClocks ? 1 : 0) +
                    csvField(battery.uniqueId) + "," +
                    (battery.hasEnergy ? formatted("%u,%u,%u", battery.beforeMwh, battery.resumeMwh,
                                                   battery.afterMwh)
                                       : std::string(",,")) +
                    formatted(",%u,%.1f,%.1f,", battery.fullMwh, battery.beforeTenths / 10.0,
                              battery.afterTenths / 10.0) +
                    (battery.hasEnergy ? formatted("%.1f", battery.drainMw) : std::string()) +
                    formatted(",%.3f\n", battery.drainPercentPerHour);
            }
        }
    } else if (format == ListingFormat::Json) {
        text = "{\"sleeps\":[";
        for (std::size_t i = 0; i < sleeps.size(); ++i) {
            const SleepRecord& sleep = sleeps[i];
            // The flags are written as true and false here, where CSV has 1 and 0.
            text += formatted(
                "%s{\"start\":\"%s\",\"resumed\":\"%s\",\"asleepSeconds\":%lld,"
                "\"awakeSeconds\":%lld,\"onAcBefore\":%s,\"onAcAfter\":%s,\"acChanged\":%s,"
                "\"notAllAsleep\":%s,\"foundByClocks\":%s,\"batteries\":[",
                i > 0 ? "," : "", utcTimestamp(sleep.start).c_str(),
                utcTimestamp(sleep.resumed).c_str(), static_cast<long long>(sleep.asleepSeconds),
                static_cast<long long>(sleep.awakeSeconds), acJson(sleep.acBefore),
                acJson(sleep.acAfter), sleep.acChanged ? "true" : "false",
                sleep.notAllAsleep ? "true" : "false", sleep.foundByClocks ? "true" : "false");
            // Unlike the CSV rows, a sleep without batteries stays visible in JSON, with an empty
            // "batteries" array.
            for (std::size_t b = 0; b < sleep.batteries.size(); ++b) {
                const SleepBattery& battery = sleep.batteries[b];
                // The keys are the same for every battery; what is missing without energy figures
                // is null, the three amounts as well as drainMw. The full capacity, the
                // percentages and the hourly percentage are given either way.
                text += std::string(b > 0 ? "," : "") +
                        "{\"uniqueId\":" + jsonText(battery.uniqueId) +
                        ",\"beforeMwh\":" + energyJson(battery, battery.beforeMwh) +
                        ",\"resumeMwh\":" + energyJson(battery, battery.resumeMwh) +
                        ",\"afterMwh\":" + energyJson(battery, battery.afterMwh) +
                        formatted(",\"fullMwh\":%u,\"beforePercent\":%.1f,\"afterPercent\":%.1f,",
                                  battery.fullMwh, battery.beforeTenths / 10.0,
                                  battery.afterTenths / 10.0) +
                        "\"drainMw\":" +
                        (battery.hasEnergy ? formatted("%.1f", battery.drainMw) : "null") +
                        formatted(",\"drainPercentPerHour\":%.3f}", battery.drainPercentPerHour);
            }
            text += "]}";
        }
        text += "]}\n";
    } else if (sleeps.empty()) {
        text = "No sleep in the history yet.\n";
    } else {
        // The heading is spaced by hand to fit the widths in the row pattern below, so a change to
        // one needs the same change to the other.
        text =
            "start             asleep        on    battery                    before mWh  after "
            "mWh  drain mW  drain %/h  marks\n";
        for (const SleepRecord& sleep : sleeps) {
            for (const SleepBattery& battery : sleep.batteries) {
                // The strings behind the c_str() calls are temporaries that live until the end of
                // this whole statement, so the pointers hold while formatted reads them. The
                // widths pad but do not cut: a longer unique ID pushes its row to the right.
                text +=
                    formatted("%s  %-12s  %-7s %-24s  %10s  %9s  %8s  %9.2f  %s\n",
                              localDateTime(sleep.start).c_str(),
                              sleepLengthText(sleep.asleepSeconds).c_str(), acText(sleep.acBefore),
                              validUtf8(battery.uniqueId).c_str(),
                              energyText(battery, battery.beforeMwh).c_str(),
                              energyText(battery, battery.afterMwh).c_str(),
                              battery.hasEnergy ? formatted("%.0f", battery.drainMw).c_str() : "-",
                              battery.drainPercentPerHour, marks(sleep).c_str());
            }
        }
    }
    std::fputs(text.c_str(), out);
}
