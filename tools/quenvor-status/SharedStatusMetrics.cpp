/*
 * Builds the metrics text from one shared record. sharedStatusMetrics writes the liveness gauge
 * first, then the AC gauge, and then walks the batteryFamilies table, asking each entry for a
 * value for each of the four slots. An entry answers with no value when the record does not know
 * it; the slot is then skipped, and appendFamily drops a family in which no slot had a value. Both
 * ways out of the function add the closing "# EOF" line.
 */
#include "tools/quenvor-status/SharedStatusMetrics.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "battery/DriverText.h"

namespace {

// A sample's number, the shortest text that reads back as the same value, with a point
// whatever the locale.
template <typename Number>
std::string numberText(Number value) {
    // The shortest form of a double takes at most 24 characters, so the conversion fits.
    char text[32];
    // to_chars writes no terminator; the returned pointer marks the end of the text.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// A label value with the escapes of the format: backslash, double quote and line feed.
std::string labelValue(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

// A family with its samples, or nothing when it has none.
void appendFamily(std::string& out, const char* name, const char* help,
                  const std::string& samples) {
    if (samples.empty()) {
        return;
    }
    // The samples already end in line feeds, so nothing is added after them.
    out += std::string("# HELP ") + name + ' ' + help + '\n';
    out += std::string("# TYPE ") + name + " gauge\n";
    out += samples;
}

// Zero counts as unknown here, which suits full and design capacities but not the energy left.
// 50000 mWh gives 50.
std::optional<double> wattHours(std::uint32_t milliwattHours) {
    if (milliwattHours == BATTERY_UNKNOWN_CAPACITY || milliwattHours == 0) {
        return std::nullopt;
    }
    return milliwattHours / 1000.0;
}

// One metric. Its function gets the record and a slot from 0 to 3, and must check the validity
// flags it depends on itself.
struct Family {
    const char* name;
    const char* help;
    // The slot's value, or none.
    std::function<std::optional<std::string>(const SharedStatusRecord&, int)> value;
};

// Whether the slot's capacities and rate are in mWh and mW (its information says so).
bool absoluteUnits(const SharedStatusRecord& r, int slot) {
    // Without valid information the units are unknown, which counts as not absolute.
    return r.infoValid[slot] == 1 && (r.info[slot].Capabilities & BATTERY_CAPACITY_RELATIVE) == 0;
}

// Passes a missing value on as missing, so that callers need no check of their own.
template <typename Number>
std::optional<std::string> text(std::optional<Number> value) {
    return value ? std::optional<std::string>(numberText(*value)) : std::nullopt;
}

// The order here is the order of the output.
const Family batteryFamilies[] = {
    {"quenvor_battery_remaining_watthours", "Energy left in the battery, in watt-hours.",
     [](const SharedStatusRecord& r, int i) -> std::optional<std::string> {
         // Both flags are needed: the figure comes from the status, its unit from the information.
         if (r.statusValid[i] != 1 || !absoluteUnits(r, i)) {
             return std::nullopt;
         }
         // An empty battery has 0 left: only the sentinel is unknown here.
         const std::uint32_t capacity = r.status[i].Capacity;
         return capacity == BATTERY_UNKNOWN_CAPACITY ? std::nullopt
                                                     : text(std::optional(capacity / 1000.0));
     }},
    {"quenvor_battery_full_watthours", "Capacity of a full charge, in watt-hours.",
     [](const SharedStatusRecord& r, int i) {
         // Full and design capacity come from the information alone, so a slot with an invalid
         // status can still have them.
         return absoluteUnits(r, i) ? text(wattHours(r.info[i].FullChargedCapacity)) : std::nullopt;
     }},
    {"quenvor_battery_design_watthours", "Capacity as designed, in watt-hours.",
     [](const SharedStatusRecord& r, int i) {
         return absoluteUnits(r, i) ? text(wattHours(r.info[i].DesignedCapacity)) : std::nullopt;
     }},
    {"quenvor_battery_rate_watts", "Charge (positive) or discharge (negative) rate, in watts.",
     [](const SharedStatusRecord& r, int i) -> std::optional<std::string> {
         // The sentinel must be tested on the raw rate, before scaling makes it look like a
         // reading. The sign is kept: -12500 mW gives -12.5.
         if (r.statusValid[i] != 1 || !absoluteUnits(r, i) ||
             r.status[i].Rate == BATTERY_UNKNOWN_RATE) {
             return std::nullopt;
         }
         return numberText(r.status[i].Rate / 1000.0);
     }},
    {"quenvor_battery_voltage_volts", "Present voltage of the battery, in volts.",
     [](const SharedStatusRecord& r, int i) -> std::optional<std::string> {
         // Voltage does not depend on the capacity units, so a battery with relative units has
         // this sample too.
         if (r.statusValid[i] != 1 || r.status[i].Voltage == BATTERY_UNKNOWN_VOLTAGE) {
             return std::nullopt;
         }
         return numberText(r.status[i].Voltage / 1000.0);
     }},
    {"quenvor_battery_percent", "Charge of the battery, in percent of a full charge.",
     [](const SharedStatusRecord& r, int i) -> std::optional<std::string> {
         const float percent = r.percent[i];
         // Relative units do not matter for a percentage, but both parts of the slot must be
         // valid. NaN and infinity give no sample.
         if (r.statusValid[i] != 1 || r.infoValid[i] != 1 || !std::isfinite(percent)) {
             return std::nullopt;
         }
         // Passed as a float, so the shortest text for a float is written; widening it to double
         // first could add meaningless digits.
         return numberText(percent);
     }},
    {"quenvor_battery_cycles", "Charge cycles the battery has counted.",
     [](const SharedStatusRecord& r, int i) -> std::optional<std::string> {
         if (r.infoValid[i] != 1 || r.info[i].CycleCount == 0) {
             return std::nullopt;
         }
         return numberText(r.info[i].CycleCount);
     }},
    {"quenvor_battery_wear_ratio",
     "Capacity of a full charge over the design capacity: 1 as new, less with wear.",
     [](const SharedStatusRecord& r, int i) -> std::optional<std::string> {
         if (!absoluteUnits(r, i)) {
             return std::nullopt;
         }
         const std::uint32_t full = r.info[i].FullChargedCapacity;
         const std::uint32_t design = r.info[i].DesignedCapacity;
         // wattHours serves only as the test for unknown or zero values here, which also rules out
         // a division by zero.
         if (!wattHours(full) || !wattHours(design)) {
             return std::nullopt;
         }
         // The cast prevents an integer division, which would turn 45000 / 50000 into 0 instead of
         // 0.9. A battery holding more than its design capacity gives more than 1.
         return numberText(static_cast<double>(full) / design);
     }},
};

// The slot number keeps the samples of two batteries apart even when both have an empty unique ID.
std::string slotLabels(const SharedStatusRecord& r, int slot) {
    std::string id;
    if (r.uniqueIdValid[slot] == 1) {
        // Room for four bytes, the most a UTF-8 character takes, for each text unit, and for the
        // terminator.
        char utf8[4 * batteryTextUnits + 1];
        driverTextToUtf8(r.uniqueId[slot], utf8, sizeof utf8);
        id = utf8;
    }
    return "{slot=\"" + std::to_string(slot) + "\",unique_id=\"" + labelValue(id) + "\"}";
}

}  // namespace

std::string sharedStatusMetrics(const SharedStatusRecord* record, bool live) {
    std::string out;
    appendFamily(
        out, "quenvor_record_live",
        "1 while a running monitor holds its shared record, 0 without one.",
        std::string("quenvor_record_live ") + (record != nullptr && live ? "1" : "0") + '\n');
    if (record == nullptr || record->valid != 1) {
        return out + "# EOF\n";
    }
    const SharedStatusRecord& r = *record;
    const std::uint8_t ac = r.powerStatus.ACLineStatus;
    // A line status other than 0 or 1 yields no samples, so the family is left out. to_string
    // takes the byte as a number, not as a character.
    appendFamily(out, "quenvor_ac_online", "1 on AC power, 0 on battery.",
                 ac <= 1 ? "quenvor_ac_online " + std::to_string(ac) + '\n' : std::string());
    for (const Family& family : batteryFamilies) {
        std::string samples;
        for (int slot = 0; slot < 4; ++slot) {
            if (const std::optional<std::string> value = family.value(r, slot)) {
                // A finished line looks like quenvor_battery_percent{slot="0",unique_id="A1"} 80.
                samples += family.name + slotLabels(r, slot) + ' ' + *value + '\n';
            }
        }
        appendFamily(out, family.name, family.help, samples);
    }
    return out + "# EOF\n";
}
