#include "platform/linux/PowerSupplyClass.h"

#include <dirent.h>

#include <algorithm>

#include "platform/SystemPowerStatus.h"
#include "platform/linux/AttributeFile.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view digitRun(std::string_view text, std::size_t from) {
    std::size_t end = from;
    while (end < text.size() && isDigit(text[end])) {
        ++end;
    }
    return text.substr(from, end - from);
}

bool readValue(const std::string& folder, const char* attribute, std::string& value) {
    if (!readBoundedFile((folder + '/' + attribute).c_str(), maxAttributeBytes, value)) {
        return false;
    }
    value = std::string(attributeValue(value));
    return true;
}

// QUIRK: kernels before the USB type attribute name each USB charger kind as its own type
// (USB_DCP, USB_CDP, USB_ACA, USB_C, USB_PD, USB_PD_DRP).
bool isLinePowerType(std::string_view type) {
    return type == "Mains" || type == "Wireless" || type.starts_with("USB");
}

SupplyEntry classify(const std::string& root, const std::string& name) {
    const std::string folder = root + '/' + name;
    SupplyEntry entry{name, SupplyRole::Ignored, -1};
    std::string type;
    std::string scope;
    std::string online;
    bool hasOnline = false;
    if (!readValue(folder, "type", type)) {
        // QUIRK: very old kernels have no `type` file; a supply with `online` is line
        // power and any other one a battery, as UPower guesses.
        hasOnline = readValue(folder, "online", online);
        type = hasOnline ? "Mains" : "Battery";
    }
    // QUIRK: some drivers print scope "Unknown" for a laptop's own pack (Alexays/Waybar#1862):
    // only "Device" marks a peripheral. Wacom's charger is type Mains with scope Device.
    const bool peripheral = readValue(folder, "scope", scope) && scope == "Device";
    if (type == "UPS") {
        entry.role = SupplyRole::Ups;
    } else if (peripheral) {
        entry.role = SupplyRole::Ignored;
    } else if (type == "Battery") {
        entry.role = SupplyRole::SystemBattery;
    } else if (isLinePowerType(type)) {
        entry.role = SupplyRole::LinePower;
        if (hasOnline || readValue(folder, "online", online)) {
            const std::optional<std::int64_t> value = parseInteger(online);
            entry.online = value && *value >= 0 && *value <= 2 ? static_cast<int>(*value) : -1;
        }
    }
    return entry;
}

}  // namespace

bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::string_view x = digitRun(a, i);
            std::string_view y = digitRun(b, j);
            i += x.size();
            j += y.size();
            while (x.size() > 1 && x.front() == '0') {
                x.remove_prefix(1);
            }
            while (y.size() > 1 && y.front() == '0') {
                y.remove_prefix(1);
            }
            if (x.size() != y.size()) {
                return x.size() < y.size();
            }
            if (x != y) {
                return x < y;
            }
            continue;
        }
        if (a[i] != b[j]) {
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        }
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    return a < b;  // equal as numbers ("BAT01", "BAT1"): any fixed order
}

bool scanPowerSupplies(const std::string& root, std::vector<SupplyEntry>& supplies) {
    supplies.clear();
    DIR* dir = ::opendir(root.c_str());
    if (dir == nullptr) {
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // In sysfs each supply is a symbolic link to its device's folder.
        if (name != "." && name != ".." &&
            (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)) {
            names.emplace_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), naturalLess);
    supplies.reserve(names.size());
    for (const std::string& name : names) {
        supplies.push_back(classify(root, name));
    }
    return true;
}

std::uint8_t readLineStatus(const std::string& root, const std::vector<SupplyEntry>& supplies) {
    bool anyLine = false;
    for (const SupplyEntry& supply : supplies) {
        if (supply.role == SupplyRole::LinePower && supply.online >= 0) {
            if (supply.online >= 1) {
                return AC_LINE_ONLINE;  // any online supply is enough
            }
            anyLine = true;
        }
    }
    if (anyLine) {
        return AC_LINE_OFFLINE;
    }
    bool anyBattery = false;
    bool discharging = false;
    for (const SupplyEntry& supply : supplies) {
        std::string status;
        if (!isSlotBattery(supply.role)) {
            continue;
        }
        anyBattery = true;
        if (readValue(root + '/' + supply.name, "status", status)) {
            if (status == "Charging" || status == "Full" || status == "Not charging") {
                return AC_LINE_ONLINE;
            }
            discharging = discharging || status == "Discharging";
        }
    }
    if (!anyBattery) {
        return AC_LINE_ONLINE;
    }
    return discharging ? AC_LINE_OFFLINE : AC_LINE_UNKNOWN;
}
