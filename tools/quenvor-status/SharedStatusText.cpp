/*
 * Dumps a shared status record field by field, as text lines or as one JSON object. Values are
 * shown whether or not their validity flag is set, with the flag printed next to them, so the
 * reader has to judge them by it. Both functions walk the same fields in the same order, first
 * those of the whole record and then those of the four slots, so a new field has to be added to
 * each. They share the helpers that turn the unique ID and the chemistry code into text.
 */
#include "tools/quenvor-status/SharedStatusText.h"

#include <cstdio>
#include <cstring>

#include "battery/DriverText.h"
#include "tools/quenvor-status/HistoryFormat.h"

namespace {

// Converts the ID without looking at uniqueIdValid, which the callers print beside it. The buffer
// holds four UTF-8 bytes for each text unit and a terminator.
std::string uniqueIdUtf8(const SharedStatusRecord& record, int slot) {
    char text[4 * batteryTextUnits + 1];
    driverTextToUtf8(record.uniqueId[slot], text, sizeof text);
    return text;
}

// Goes through the whole array and does not stop at a zero byte, so the result has one character
// for each byte. Whatever is not printable ASCII, zero included, shows as a dot.
std::string chemistry(const BatteryInformation& info) {
    std::string code;
    for (const std::uint8_t c : info.Chemistry) {
        code += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.';
    }
    return code;
}

}  // namespace

std::string sharedStatusText(const SharedStatusRecord& r) {
    const SystemPowerStatus& p = r.powerStatus;
    std::string out = formatted("valid: %u\nbatteryCount: %d\ndeviceCount: %d\n", r.valid,
                                r.batteryCount, r.deviceCount);
    out += formatted(
        "powerStatus: ACLineStatus %u, BatteryFlag %u, BatteryLifePercent %u, Reserved1 %u, "
        "BatteryLifeTime %u, BatteryFullLifeTime %u\n",
        p.ACLineStatus, p.BatteryFlag, p.BatteryLifePercent, p.Reserved1, p.BatteryLifeTime,
        p.BatteryFullLifeTime);
    for (int i = 0; i < 4; ++i) {
        const BatteryStatus& s = r.status[i];
        const BatteryInformation& n = r.info[i];
        out += formatted("slot %d:\n", i);
        out += formatted("  uniqueIdValid: %d\n", r.uniqueIdValid[i]);
        out += "  uniqueId: " + uniqueIdUtf8(r, i) + '\n';
        out += formatted(
            "  statusValid: %d\n  status: PowerState 0x%08x, Capacity %u, Voltage %u, Rate %d\n",
            r.statusValid[i], s.PowerState, s.Capacity, s.Voltage, s.Rate);
        out += formatted(
            "  infoValid: %d\n  info: Capabilities 0x%08x, Technology %u, Chemistry \"%s\", "
            "DesignedCapacity %u, FullChargedCapacity %u, DefaultAlert1 %u, DefaultAlert2 %u, "
            "CriticalBias %u, CycleCount %u\n",
            r.infoValid[i], n.Capabilities, n.Technology, chemistry(n).c_str(), n.DesignedCapacity,
            n.FullChargedCapacity, n.DefaultAlert1, n.DefaultAlert2, n.CriticalBias, n.CycleCount);
        // Nine significant digits are enough for a float to read back as the same value.
        out += formatted("  percent: %.9g\n", static_cast<double>(r.percent[i]));
    }
    return out;
}

std::string sharedStatusJson(const SharedStatusRecord& r, bool live) {
    const SystemPowerStatus& p = r.powerStatus;
    std::string out = formatted("{\"valid\":%u,\"batteryCount\":%d,\"deviceCount\":%d,", r.valid,
                                r.batteryCount, r.deviceCount);
    out += formatted(
        "\"powerStatus\":{\"ACLineStatus\":%u,\"BatteryFlag\":%u,\"BatteryLifePercent\":%u,"
        "\"Reserved1\":%u,\"BatteryLifeTime\":%u,\"BatteryFullLifeTime\":%u},\"slots\":[",
        p.ACLineStatus, p.BatteryFlag, p.BatteryLifePercent, p.Reserved1, p.BatteryLifeTime,
        p.BatteryFullLifeTime);
    for (int i = 0; i < 4; ++i) {
        const BatteryStatus& s = r.status[i];
        const BatteryInformation& n = r.info[i];
        // The comma comes before each slot but the first, so none trails at the end of the array.
        out += i == 0 ? "{" : ",{";
        out += formatted("\"uniqueIdValid\":%d,\"uniqueId\":", r.uniqueIdValid[i]);
        // jsonText adds the quotes, which is why the pattern before it stops at the colon.
        out += jsonText(uniqueIdUtf8(r, i));
        // PowerState and Capabilities are decimal here, unlike in the text form, because JSON has
        // no hexadecimal numbers.
        out += formatted(
            ",\"statusValid\":%d,\"status\":{\"PowerState\":%u,\"Capacity\":%u,\"Voltage\":%u,"
            "\"Rate\":%d}",
            r.statusValid[i], s.PowerState, s.Capacity, s.Voltage, s.Rate);
        out += formatted(
            ",\"infoValid\":%d,\"info\":{\"Capabilities\":%u,\"Technology\":%u,"
            "\"Chemistry\":",
            r.infoValid[i], n.Capabilities, n.Technology);
        // The code can still contain a quote or a backslash, as both are printable, so it needs
        // escaping too.
        out += jsonText(chemistry(n));
        out += formatted(
            ",\"DesignedCapacity\":%u,\"FullChargedCapacity\":%u,\"DefaultAlert1\":%u,"
            "\"DefaultAlert2\":%u,\"CriticalBias\":%u,\"CycleCount\":%u}",
            n.DesignedCapacity, n.FullChargedCapacity, n.DefaultAlert1, n.DefaultAlert2,
            n.CriticalBias, n.CycleCount);
        // The test below needs no library call: NaN is not equal to itself, and infinity minus
        // itself is NaN, which is not equal to 0. A finite 80 gives 80 - 80 = 0 and is printed as
        // a number.
        const float percent = r.percent[i];
        // JSON has no NaN or infinity; such a percent reads as null.
        out += percent == percent && percent - percent == 0.0f
                   ? formatted(",\"percent\":%.9g}", static_cast<double>(percent))
                   : std::string(",\"percent\":null}");
    }
    // Closes the slots array before adding live, which comes from the caller and not from the
    // record.
    out += live ? "],\"live\":true}\n" : "],\"live\":false}\n";
    return out;
}
