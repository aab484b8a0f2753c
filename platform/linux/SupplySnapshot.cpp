#include "platform/linux/SupplySnapshot.h"

#include <dirent.h>

#include <cerrno>

#include <algorithm>
#include <iterator>

#include "platform/linux/AttributeFile.h"
#include "platform/linux/FolderListing.h"
#include "platform/linux/PosixFile.h"

namespace {

constexpr std::size_t maxUeventBytes = 8192;
constexpr std::string_view ueventPrefix = "power_supply_";

// The table's own name for attribute, so that a view of it outlives the caller's text;
// empty when the mapping does not use the attribute.
std::string_view wantedName(std::string_view attribute) {
    const auto found =
        std::find(std::begin(wantedAttributes), std::end(wantedAttributes), attribute);
    return found == std::end(wantedAttributes) ? std::string_view() : *found;
}

// Whether the last failed read found no file at all (rather than one that failed to read,
// such as ACPI's ENODEV for a value the firmware does not know).
bool gone() {
    return errno == ENOENT || errno == ENOTDIR;
}

}  // namespace

bool SupplySnapshot::load(const std::string& folder) {
    const std::size_t slash = folder.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "." : folder.substr(0, slash + 1);
    const UniqueFd classFd = openFolder(parent);
    if (!classFd.valid()) {
        clear();
        return false;
    }
    SupplyLayout layout;
    return load(classFd.get(), folder.substr(slash + 1), layout, SnapshotMoment{});
}

bool SupplySnapshot::load(int classFd, const std::string& name, SupplyLayout& layout,
                          const SnapshotMoment& moment) {
    name_ = name;
    const bool remembered = layout.listed;
    Load result = loadOnce(classFd, layout, moment);
    if (result == Load::Stale && remembered) {
        // A file the remembered listing shows is gone: the supply is not what it was.
        const std::uint64_t inode = layout.inode;
        layout = SupplyLayout{};
        layout.inode = inode;
        result = loadOnce(classFd, layout, moment);
    }
    if (result == Load::Stale) {
        layout.listed = false;  // changing under the reader: list it again next time
    }
    return result != Load::Vanished;
}

void SupplySnapshot::clear() {
    uevent_.clear();
    fileTexts_.clear();
    values_.clear();
}

SupplySnapshot::Load SupplySnapshot::loadOnce(int classFd, SupplyLayout& layout,
                                              const SnapshotMoment& moment) {
    clear();
    const auto has = [this](std::string_view attribute) { return text(attribute).has_value(); };
    if (readAttributeAt(classFd, (name_ + "/uevent").c_str(), maxUeventBytes, uevent_)) {
        parseUevent();
    }
    if (has("type")) {
        // A kernel that prints TYPE in the uevent prints every property of the class there:
        // what it leaves out failed to read and has no value. Only attributes that drivers
        // add outside the class are files of their own; of these the mapping reads ACPI's
        // `alarm`, which batteries have and peripherals (scope Device) do not.
        const std::optional<std::string_view> type = text("type");
        if ((type == "Battery" || type == "UPS") && text("scope") != "Device" && present() &&
            !has("alarm")) {
            readAlarm(classFd, layout, moment, false);
        } else {
            layout.alarmRead = false;
        }
        return Load::Done;
    }

    // QUIRK: older kernels print no TYPE in the uevent, and some trees have no uevent at all:
    // the folder's listing tells which of the wanted attributes are files of their own. A
    // supply's files and its type do not change while it exists: both are taken once.
    if (!layout.listed) {
        std::vector<FolderEntry> entries;
        if (!listFolderAt(classFd, name_.c_str(), entries)) {
            return Load::Vanished;
        }
        layout.files.clear();
        for (const FolderEntry& entry : entries) {
            const std::string_view wanted = wantedName(entry.name);
            if (!wanted.empty() && (entry.type == DT_REG || entry.type == DT_UNKNOWN)) {
                layout.files.push_back(wanted);
            }
        }
        layout.listed = true;
        layout.typeRead = false;
    }
    bool stale = false;
    const auto listed = [&](std::string_view attribute) {
        return std::find(layout.files.begin(), layout.files.end(), attribute) !=
                   layout.files.end() &&
               !has(attribute);
    };
    // QUIRK: a battery out of its bay answers nothing else (ACPI fails every other attribute
    // with ENODEV).
    if (listed("present")) {
        stale = !readFileValue(classFd, "present") || stale;
    }
    if (!present()) {
        layout.alarmRead = false;
        return stale ? Load::Stale : Load::Done;
    }
    bool alarm = false;
    for (const std::string_view file : layout.files) {
        if (file == "present" || has(file)) {
            continue;
        }
        if (file == "alarm") {
            alarm = true;  // read last, once the pack's identity is known
        } else if (file == "type") {
            if (!layout.typeRead) {
                std::string content;
                if (readAttributeAt(classFd, (name_ + "/type").c_str(), maxAttributeBytes,
                                    content)) {
                    layout.type = std::move(content);
                } else {
                    stale = gone() || stale;
                    layout.type.reset();
                }
                layout.typeRead = true;
            }
            if (layout.type) {
                addValue("type", *layout.type);
            }
        } else {
            stale = !readFileValue(classFd, file) || stale;
        }
    }
    if (alarm) {
        stale = !readAlarm(classFd, layout, moment, true) || stale;
    } else {
        layout.alarmRead = false;
    }
    return stale ? Load::Stale : Load::Done;
}

void SupplySnapshot::parseUevent() {
    // At most a value a line: one allocation rather than one at each doubling.
    values_.reserve(values_.size() +
                    static_cast<std::size_t>(std::count(uevent_.begin(), uevent_.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < uevent_.size()) {
        std::size_t end = uevent_.find('\n', start);
        if (end == std::string::npos) {
            end = uevent_.size();
        }
        const std::size_t equals = uevent_.find('=', start);
        if (equals < end) {
            for (std::size_t i = start; i < equals; ++i) {
                if (uevent_[i] >= 'A' && uevent_[i] <= 'Z') {
                    uevent_[i] = static_cast<char>(uevent_[i] - 'A' + 'a');
                }
            }
            std::string_view key(uevent_.data() + start, equals - start);
            // Keys without the class prefix (DEVTYPE, PHYSDEV*) are not attributes.
            if (key.starts_with(ueventPrefix) && key.size() > ueventPrefix.size()) {
                key.remove_prefix(ueventPrefix.size());
                values_.push_back(
                    {key, std::string_view(uevent_.data() + equals + 1, end - equals - 1)});
            }
        }
        start = end + 1;
    }
}

bool SupplySnapshot::readFileValue(int classFd, std::string_view attribute) {
    std::string content;
    const std::string path = name_ + '/' + std::string(attribute);
    if (!readAttributeAt(classFd, path.c_str(), maxAttributeBytes, content)) {
        return !gone();  // missing, or an error such as ENODEV: the value is unknown
    }
    addValue(attribute, std::move(content));
    return true;
}

bool SupplySnapshot::readAlarm(int classFd, SupplyLayout& layout, const SnapshotMoment& moment,
                               bool listed) {
    std::string pack;
    for (const char* attribute : {"manufacturer", "model_name", "serial_number"}) {
        pack += text(attribute).value_or("");
        pack += '\n';
    }
    const bool recent = layout.alarmRead && moment.nowMs >= layout.alarmReadMs &&
                        moment.nowMs - layout.alarmReadMs < alarmRereadMs;
    bool there = true;
    if (moment.freshAlarm || !recent || layout.alarmPack != pack) {
        std::string content;
        if (readAttributeAt(classFd, (name_ + "/alarm").c_str(), maxAttributeBytes, content)) {
            layout.alarm = std::move(content);
        } else {
            there = !(listed && gone());
            layout.alarm.reset();
        }
        layout.alarmRead = true;
        layout.alarmReadMs = moment.nowMs;
        layout.alarmPack = std::move(pack);
    }
    if (layout.alarm) {
        addValue("alarm", *layout.alarm);
    }
    return there;
}

void SupplySnapshot::addValue(std::string_view attribute, std::string content) {
    fileTexts_.push_back(std::move(content));
    values_.push_back({wantedName(attribute), attributeValue(fileTexts_.back())});
}

std::optional<std::string_view> SupplySnapshot::text(std::string_view attribute) const {
    for (const Value& value : values_) {
        if (value.attribute == attribute) {
            return value.text;
        }
    }
    return std::nullopt;
}

std::optional<std::int64_t> SupplySnapshot::integer(std::string_view attribute) const {
    const std::optional<std::string_view> value = text(attribute);
    return value ? parseInteger(*value) : std::nullopt;
}

std::optional<std::int64_t> SupplySnapshot::count(std::string_view attribute) const {
    const std::optional<std::int64_t> value = integer(attribute);
    if (value && *value < 0) {
        return std::nullopt;
    }
    return value;
}

bool SupplySnapshot::present() const {
    const std::optional<std::int64_t> value = count("present");
    return !value || *value != 0;
}

std::vector<std::string_view> SupplySnapshot::attributes() const {
    std::vector<std::string_view> names;
    names.reserve(values_.size());
    for (const Value& value : values_) {
        names.push_back(value.attribute);
    }
    return names;
}
