/*
 * Prints the packs of a history store with their capacity points, in one of three formats.
 * printHistory loops once over the packs for all formats: it writes what opens the format, then a
 * block, some rows or an object per pack, then what closes it. Text goes through printText and its
 * helpers, with local dates; CSV and JSON are built in the loop, with UTC timestamps. Texts that
 * come from a battery pass through validUtf8, csvField or jsonText before they reach the output.
 */
#include "tools/quenvor-status/HistoryListing.h"

#include <string>

#include "tools/quenvor-status/HistoryFormat.h"

namespace {

// Full over design in percent, 0 without a design capacity.
double health(const CapacityPoint& point) {
    // The 100.0 comes first so that the division is done in floating point: 41000 of 50000 mWh
    // gives 82.0, where whole numbers would divide to 0.
    return point.designCapacity > 0 ? 100.0 * point.fullCapacity / point.designCapacity : 0.0;
}

// Manufacturer and model joined by a space, or whichever of them is there; "battery" when both are
// empty. The bytes are still the battery's own, so the caller has to make them valid.
std::string packName(const HistoryBattery& battery) {
    std::string name = battery.manufacturer;
    if (!battery.model.empty()) {
        name += (name.empty() ? "" : " ") + battery.model;
    }
    return name.empty() ? "battery" : name;
}

// The limit in effect at the listing's start and each change after it.
void printLimits(const std::vector<ChargeLimitChange>& limits, std::FILE* out) {
    // Without this a pack with no limit entries would show a heading with nothing under it.
    if (limits.empty()) {
        return;
    }
    std::string rows = "  charge limit since  start    end\n";
    for (const ChargeLimitChange& change : limits) {
        // A limit that is off keeps its two numbers in the row and gets "off" after them, so the
        // columns stay in line.
        rows += formatted("  %s  %3u %%  %3u %%%s\n", localDateTime(change.time).c_str(),
                          change.limit.start, change.limit.end, change.limit.off() ? "  off" : "");
    }
    std::fputs(rows.c_str(), out);
}

void printText(const HistoryBattery& battery, int number, const std::vector<CapacityPoint>& points,
               const std::vector<ChargeLimitChange>& limits, std::FILE* out) {
    // Serial number and chemistry are added only when known, so the heading has no empty labels.
    std::string line = formatted("Battery %d: %s", number, packName(battery).c_str());
    if (!battery.serialNumber.empty()) {
        line += ", serial " + battery.serialNumber;
    }
    if (!battery.chemistry.empty()) {
        line += " (" + battery.chemistry + ")";
    }
    std::fprintf(out, "%s\n", validUtf8(line).c_str());
    std::fprintf(out, "  unique ID %s; seen %s to %s; design capacity %u mWh\n",
                 validUtf8(battery.uniqueId).c_str(), localDate(battery.firstSeen).c_str(),
                 localDate(battery.lastSeen).c_str(), battery.designCapacity);
    // Comes before the test for points, so that a pack with limits but no capacity rows still
    // shows its limits.
    printLimits(limits, out);
    if (points.empty()) {
        std::fputs("  no capacity recorded\n", out);
        return;
    }
    std::fputs("  date        full mWh  design mWh  health  cycles\n", out);
    std::string rows;
    for (const CapacityPoint& point : points) {
        rows +=
            formatted("  %s  %8u  %10u  %5.1f %%  %6u\n", localDate(point.time).c_str(),
                      point.fullCapacity, point.designCapacity, health(point), point.cycleCount);
    }
    std::fputs(rows.c_str(), out);
}

}  // namespace

void printHistory(HistoryStore& store, ListingFormat format, std::int64_t since, std::FILE* out) {
    const std::vector<HistoryBattery> batteries = store.batteries();
    if (format == ListingFormat::Csv) {
        std::fputs("unique_id,manufacturer,model,serial,time,full_mwh,design_mwh,cycles\n", out);
    } else if (format == ListingFormat::Json) {
        std::fputs("{\"batteries\":[", out);
    }
    // Counts packs from 1 in all formats: it is the number in the text heading, and a value above
    // 1 means that a separator is due before this pack.
    int number = 0;
    for (const HistoryBattery& battery : batteries) {
        const std::vector<CapacityPoint> points = store.capacityHistory(battery.id, since);
        ++number;
        if (format == ListingFormat::Text) {
            if (number > 1) {
                std::fputc('\n', out);
            }
            printText(battery, number, points, store.chargeLimitHistory(battery.id, since), out);
        } else if (format == ListingFormat::Csv) {
            // These four fields are the same in each row of the pack, so they are quoted once and
            // put in front of every point. A pack without points since the given time has no CSV
            // row at all.
            const std::string who = csvField(battery.uniqueId) + "," +
                                    csvField(battery.manufacturer) + "," + csvField(battery.model) +
                                    "," + csvField(battery.serialNumber);
            std::string rows;
            for (const CapacityPoint& point : points) {
                rows += who + formatted(",%s,%u,%u,%u\n", utcTimestamp(point.time).c_str(),
                                        point.fullCapacity, point.designCapacity, point.cycleCount);
            }
            std::fputs(rows.c_str(), out);
        } else {
            // The object is opened here and closed after the limits. A pack without points still
            // gets one, with an empty "capacity" array.
            std::string object =
                std::string(number > 1 ? "," : "") + "{\"uniqueId\":" + jsonText(battery.uniqueId) +
                ",\"manufacturer\":" + jsonText(battery.manufacturer) +
                ",\"model\":" + jsonText(battery.model) +
                ",\"serial\":" + jsonText(battery.serialNumber) +
                ",\"chemistry\":" + jsonText(battery.chemistry) +
                formatted(",\"designCapacityMwh\":%u", battery.designCapacity) +
                ",\"firstSeen\":\"" + utcTimestamp(battery.firstSeen) + "\",\"lastSeen\":\"" +
                utcTimestamp(battery.lastSeen) + "\",\"capacity\":[";
            // The comma goes before each element but the first, so no trailing comma is left,
            // which JSON would not allow.
            for (std::size_t i = 0; i < points.size(); ++i) {
                const CapacityPoint& point = points[i];
                object +=
                    formatted("%s{\"time\":\"%s\",\"fullMwh\":%u,\"designMwh\":%u,\"cycles\":%u}",
                              i > 0 ? "," : "", utcTimestamp(point.time).c_str(),
                              point.fullCapacity, point.designCapacity, point.cycleCount);
            }
            // The limit in effect at --since and each change after it.
            object += "],\"chargeLimits\":[";
            // Asked for here and in the text branch only; the CSV columns have no place for
            // limits.
            const std::vector<ChargeLimitChange> limits =
                store.chargeLimitHistory(battery.id, since);
            for (std::size_t i = 0; i < limits.size(); ++i) {
                object += formatted("%s{\"time\":\"%s\",\"start\":%u,\"end\":%u}", i > 0 ? "," : "",
                                    utcTimestamp(limits[i].time).c_str(), limits[i].limit.start,
                                    limits[i].limit.end);
            }
            std::fputs((object + "]}").c_str(), out);
        }
    }
    if (format == ListingFormat::Json) {
        // Closes the array and object opened before the loop, so an empty history still gives
        // valid JSON: {"batteries":[]}. CSV then consists of its header line alone.
        std::fputs("]}\n", out);
    } else if (format == ListingFormat::Text && batteries.empty()) {
        std::fputs("No battery in the history yet.\n", out);
    }
}
