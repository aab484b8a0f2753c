#include "platform/linux/SupplySnapshot.h"

#include <dirent.h>

#include <algorithm>
#include <iterator>

#include "platform/linux/AttributeFile.h"
#include "platform/linux/FolderListing.h"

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

}  // namespace

bool SupplySnapshot::load(const std::string& folder) {
    name_ = folder.substr(folder.find_last_of('/') + 1);
    uevent_.clear();
    fileTexts_.clear();
    values_.clear();

    const auto has = [this](std::string_view attribute) { return text(attribute).has_value(); };
    if (readBoundedFile((folder + "/uevent").c_str(), maxUeventBytes, uevent_)) {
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
            readFileValue(folder, "alarm");
        }
        return true;
    }

    // QUIRK: older kernels print no TYPE in the uevent, and some trees have no uevent at all:
    // the folder's listing tells which of the wanted attributes are files of their own.
    std::vector<FolderEntry> entries;
    if (!listFolder(folder, entries)) {
        return false;  // the supply vanished
    }
    std::vector<std::string_view> files;
    for (const FolderEntry& entry : entries) {
        const std::string_view wanted = wantedName(entry.name);
        if (!wanted.empty() && (entry.type == DT_REG || entry.type == DT_UNKNOWN) && !has(wanted)) {
            files.push_back(wanted);
        }
    }
    // QUIRK: a battery out of its bay answers nothing else (ACPI fails every other attribute
    // with ENODEV).
    if (std::find(files.begin(), files.end(), "present") != files.end()) {
        readFileValue(folder, "present");
    }
    if (!present()) {
        return true;
    }
    for (const std::string_view file : files) {
        if (file != "present") {
            readFileValue(folder, file);
        }
    }
    return true;
}

void SupplySnapshot::parseUevent() {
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

void SupplySnapshot::readFileValue(const std::string& folder, std::string_view attribute) {
    std::string content;
    const std::string path = folder + '/' + std::string(attribute);
    if (!readBoundedFile(path.c_str(), maxAttributeBytes, content)) {
        return;  // missing, or an error such as ENODEV: the value is unknown
    }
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
