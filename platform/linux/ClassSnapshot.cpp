#include "platform/linux/ClassSnapshot.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>

#include "platform/linux/FolderListing.h"
#include "platform/linux/NaturalOrder.h"
#include "platform/linux/PosixFile.h"

namespace {

// The supply entries of the open class folder, in natural name order; false when it
// cannot be read.
bool listSupplies(int classFd, std::vector<FolderEntry>& supplies) {
    std::vector<FolderEntry> entries;
    if (!listOpenFolder(classFd, entries)) {
        return false;
    }
    supplies.clear();
    for (FolderEntry& entry : entries) {
        // In sysfs each supply is a symbolic link to its device's folder. Hidden names are
        // never a supply's (a link that a user made, such as one back to the class folder).
        if (!entry.name.starts_with('.') &&
            (entry.type == DT_DIR || entry.type == DT_LNK || entry.type == DT_UNKNOWN)) {
            supplies.push_back(std::move(entry));
        }
    }
    std::sort(supplies.begin(), supplies.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return naturalLess(a.name, b.name);
    });
    return true;
}

}  // namespace

std::shared_ptr<const ClassSnapshot> ClassSnapshot::read(const std::string& root) {
    SupplyLayouts layouts;
    return read(root, layouts, SnapshotMoment{});
}

std::shared_ptr<const ClassSnapshot> ClassSnapshot::read(const std::string& root,
                                                         SupplyLayouts& layouts,
                                                         const SnapshotMoment& moment) {
    auto snapshot = std::make_shared<ClassSnapshot>();
    // The class folder stays open while its supplies are read: their files are opened
    // relative to it, so no open walks the whole path again.
    const UniqueFd classFd = openFolder(root);
    std::vector<FolderEntry> entries;
    if (!classFd.valid() || !listSupplies(classFd.get(), entries)) {
        snapshot->listError = errno;
        layouts.clear();
        return snapshot;
    }
    snapshot->listed = true;
    snapshot->supplies.reserve(entries.size());
    SupplyLayouts kept;
    for (FolderEntry& entry : entries) {
        // What is remembered of a supply serves while the listing shows the same one (the
        // nodes move from one map to the other without a new allocation).
        SupplyLayouts::node_type node = layouts.extract(entry.name);
        if (node.empty()) {
            node = SupplyLayouts{{entry.name, SupplyLayout{}}}.extract(entry.name);
        }
        if (node.mapped().inode != entry.inode) {
            node.mapped() = SupplyLayout{};
            node.mapped().inode = entry.inode;
        }
        auto attributes = std::make_shared<SupplySnapshot>();
        if (!attributes->load(classFd.get(), entry.name, node.mapped(), moment)) {
            continue;  // gone since the listing
        }
        kept.insert(std::move(node));
        Supply supply;
        supply.name = std::move(entry.name);
        supply.role = supplyRole(*attributes);
        if (supply.role == SupplyRole::LinePower) {
            supply.online = supplyOnline(*attributes);
        }
        supply.attributes = std::move(attributes);
        snapshot->supplies.push_back(std::move(supply));
    }
    layouts = std::move(kept);  // supplies no longer listed are forgotten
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
