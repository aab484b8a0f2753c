#include "tools/quenvor-status/SharedStatusText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "battery/DriverText.h"

namespace {

// printf's text of the values, however long: measured first, then printed whole. The
// compiler checks every pattern against its values.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...) {
    std::va_list values;
    va_start(values, pattern);
    std::va_list again;
    va_copy(again, values);
    const int length = std::vsnprintf(nullptr, 0, pattern, values);
    va_end(values);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, pattern, again);
    }
    va_end(again);
    return text;
}

std::string uniqueIdUtf8(const SharedStatusRecord& record, int slot) {
    char text[4 * batteryTextUnits + 1];
    driverTextToUtf8(record.uniqueId[slot], text, sizeof text);
    return text;
}

// A text as a JSON string: quotes, backslashes and control characters escaped.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += format("\\u%04x", static_cast<unsigned>(c));
        } else {
            out += c;
        }
    }
    return out + '"';
}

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
    std::string out = format("valid: %u\nbatteryCount: %d\ndeviceCount: %d\n", r.valid,
                             r.batteryCount, r.deviceCount);
    out += format(
        "powerStatus: ACLineStatus %u, BatteryFlag %u, BatteryLifePercent %u, Reserved1 %u, "
        "BatteryLifeTime %u, BatteryFullLifeTime %u\n",
        p.ACLineStatus, p.BatteryFlag, p.BatteryLifePercent, p.Reserved1, p.BatteryLifeTime,
        p.BatteryFullLifeTime);
    for (int i = 0; i < 4; ++i) {
        const BatteryStatus& s = r.status[i];
        const BatteryInformation& n = r.info[i];
        out += format("slot %d:\n", i);
        out += format("  uniqueIdValid: %d\n", r.uniqueIdValid[i]);
        out += "  uniqueId: " + uniqueIdUtf8(r, i) + '\n';
        out += format(
            "  statusValid: %d\n  status: PowerState 0x%08x, Capacity %u, Voltage %u, Rate %d\n",
            r.statusValid[i], s.PowerState, s.Capacity, s.Voltage, s.Rate);
        out += format(
            "  infoValid: %d\n  info: Capabilities 0x%08x, Technology %u, Chemistry \"%s\", "
            "DesignedCapacity %u, FullChargedCapacity %u, DefaultAlert1 %u, DefaultAlert2 %u, "
            "CriticalBias %u, CycleCount %u\n",
            r.infoValid[i], n.Capabilities, n.Technology, chemistry(n).c_str(), n.DesignedCapacity,
            n.FullChargedCapacity, n.DefaultAlert1, n.DefaultAlert2, n.CriticalBias, n.CycleCount);
        out += format("  percent: %.9g\n", static_cast<double>(r.percent[i]));
    }
    return out;
}

std::string sharedStatusJson(const SharedStatusRecord& r, bool live) {
    const SystemPowerStatus& p = r.powerStatus;
    std::string out = format("{\"valid\":%u,\"batteryCount\":%d,\"deviceCount\":%d,", r.valid,
                             r.batteryCount, r.deviceCount);
    out += format(
        "\"powerStatus\":{\"ACLineStatus\":%u,\"BatteryFlag\":%u,\"BatteryLifePercent\":%u,"
        "\"Reserved1\":%u,\"BatteryLifeTime\":%u,\"BatteryFullLifeTime\":%u},\"slots\":[",
        p.ACLineStatus, p.BatteryFlag, p.BatteryLifePercent, p.Reserved1, p.BatteryLifeTime,
        p.BatteryFullLifeTime);
    for (int i = 0; i < 4; ++i) {
        const BatteryStatus& s = r.status[i];
        const BatteryInformation& n = r.info[i];
        out += i == 0 ? "{" : ",{";
        out += format("\"uniqueIdValid\":%d,\"uniqueId\":", r.uniqueIdValid[i]);
        out += jsonString(uniqueIdUtf8(r, i));
        out += format(
            ",\"statusValid\":%d,\"status\":{\"PowerState\":%u,\"Capacity\":%u,\"Voltage\":%u,"
            "\"Rate\":%d}",
            r.statusValid[i], s.PowerState, s.Capacity, s.Voltage, s.Rate);
        out += format(
            ",\"infoValid\":%d,\"info\":{\"Capabilities\":%u,\"Technology\":%u,"
            "\"Chemistry\":",
            r.infoValid[i], n.Capabilities, n.Technology);
        out += jsonString(chemistry(n));
        out += format(
            ",\"DesignedCapacity\":%u,\"FullChargedCapacity\":%u,\"DefaultAlert1\":%u,"
            "\"DefaultAlert2\":%u,\"CriticalBias\":%u,\"CycleCount\":%u}",
            n.DesignedCapacity, n.FullChargedCapacity, n.DefaultAlert1, n.DefaultAlert2,
            n.CriticalBias, n.CycleCount);
        const float percent = r.percent[i];
        // JSON has no NaN or infinity; such a percent reads as null.
        out += percent == percent && percent - percent == 0.0f
                   ? format(",\"percent\":%.9g}", static_cast<double>(percent))
                   : std::string(",\"percent\":null}");
    }
    out += live ? "],\"live\":true}\n" : "],\"live\":false}\n";
    return out;
}
