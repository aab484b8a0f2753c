#include "platform/linux/ClassSnapshot.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/FolderListing.h"
#include "platform/linux/NaturalOrder.h"

namespace {

// The supply folders' names under root; false when root cannot be read.
bool listSupplies(const std::string& root, std::vector<std::string>& names) {
    std::vector<FolderEntry> entries;
    if (!listFolder(root, entries)) {
        return false;
    }
    for (FolderEntry& entry : entries) {
        // In sysfs each supply is a symbolic link to its device's folder. Hidden names are
        // never a supply's (a link that a user made, such as one back to the class folder).
        if (!entry.name.starts_with('.') &&
            (entry.type == DT_DIR || entry.type == DT_LNK || entry.type == DT_UNKNOWN)) {
            names.push_back(std::move(entry.name));
        }
    }
    std::sort(names.begin(), names.end(), naturalLess);
    return true;
}

}  // namespace

std::shared_ptr<const ClassSnapshot> ClassSnapshot::read(const std::string& root) {
    auto snapshot = std::make_shared<ClassSnapshot>();
    std::vector<std::string> names;
    if (!listSupplies(root, names)) {
        snapshot->listError = errno;
        return snapshot;
    }
    snapshot->listed = true;
    snapshot->supplies.reserve(names.size());
    for (std::string& name : names) {
        auto attributes = std::make_shared<SupplySnapshot>();
        if (!attributes->load(root + '/' + name)) {
            continue;  // gone since the listing
        }
        Supply supply;
        supply.name = std::move(name);
        supply.role = supplyRole(*attributes);
        if (supply.role == SupplyRole::LinePower) {
            supply.online = supplyOnline(*attributes);
        }
        supply.attributes = std::move(attributes);
        snapshot->supplies.push_back(std::move(supply));
    }
    snapshot->lineStatus = lineStatusOf(snapshot->supplies);
    for (Supply& supply : snapshot->supplies) {
        if (isSlotBattery(supply.role) && supply.attributes->present()) {
            supply.battery = readBattery(*supply.attributes, snapshot->lineStatus);
        }
    }
    return snapshot;
}

const ClassSnapshot::Supply* ClassSnapshot::find(std::string_view name) const {
    for (const Supply& supply : supplies) {
        if (supply.name == name) {
            return &supply;
        }
    }
    return nullptr;
}

std::uint8_t lineStatusOf(const std::vector<ClassSnapshot::Supply>& supplies) {
    bool anyLine = false;
    for (const ClassSnapshot::Supply& supply : supplies) {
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
    for (const ClassSnapshot::Supply& supply : supplies) {
        if (!isSlotBattery(supply.role)) {
            continue;
        }
        anyBattery = true;
        const std::optional<std::string_view> status = supply.attributes->text("status");
        if (status == "Charging" || status == "Full" || status == "Not charging") {
            return AC_LINE_ONLINE;
        }
        discharging = discharging || status == "Discharging";
    }
    if (!anyBattery) {
        return AC_LINE_ONLINE;
    }
    return discharging ? AC_LINE_OFFLINE : AC_LINE_UNKNOWN;
}
