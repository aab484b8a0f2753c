#include "platform/linux/LinuxPowerInformation.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/linux/AttributeFile.h"
#include "platform/linux/FolderListing.h"

namespace {

// The first processor's lines of /proc/cpuinfo lie well within this.
constexpr std::size_t cpuinfoPrefixBytes = 64 * 1024;

// A whole attribute file's text, without its one trailing newline; nothing when the file
// cannot be read whole.
std::optional<std::string> readAttribute(const std::string& path) {
    std::string text;
    if (!readBoundedFile(path.c_str(), maxAttributeBytes, text)) {
        return std::nullopt;
    }
    return std::string(attributeValue(text));
}

// Leading decimal digits of text as a number of at most 32 bits; rest receives what
// follows them.
std::optional<std::uint32_t> leadingNumber(std::string_view text, std::string_view& rest) {
    std::uint32_t value = 0;
    const auto [last, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || last == text.data()) {
        return std::nullopt;
    }
    rest = text.substr(static_cast<std::size_t>(last - text.data()));
    return value;
}

// An attribute file that holds a decimal number of at most 32 bits and nothing else.
std::optional<std::uint32_t> readNumber(const std::string& path) {
    const std::optional<std::string> text = readAttribute(path);
    if (!text || text->empty() || (*text)[0] < '0' || (*text)[0] > '9') {
        return std::nullopt;  // from_chars would take a sign
    }
    std::string_view rest;
    const std::optional<std::uint32_t> value = leadingNumber(*text, rest);
    if (!value || !rest.empty()) {
        return std::nullopt;
    }
    return value;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Calls visit with the name of each entry of a folder (not "." and ".."), until it returns
// true; returns whether it did. A path that is not a folder has no entries.
template <typename Visit>
bool anyEntry(const std::string& folder, Visit visit) {
    std::vector<FolderEntry> entries;
    if (!listFolder(folder, entries)) {  // refuses anything but a folder, without waiting
        return false;
    }
    return std::any_of(entries.begin(), entries.end(),
                       [&](const FolderEntry& entry) { return visit(entry.name); });
}

// 100 x part / whole, rounded to the nearest whole percent (halves up); whole is not 0.
std::uint32_t roundedPercent(std::uint32_t part, std::uint32_t whole) {
    const std::uint64_t twice = 200 * static_cast<std::uint64_t>(part);
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(
        (twice + whole) / (2 * static_cast<std::uint64_t>(whole)), UINT32_MAX));
}

// Nothing, or a decimal point and digits, with blanks after them.
bool isFraction(std::string_view text) {
    const std::size_t end = text.find_last_not_of(" \t\r");
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    if (text.empty()) {
        return true;
    }
    return text[0] == '.' &&
           std::all_of(text.begin() + 1, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The MHz of the first "cpu MHz" line of /proc/cpuinfo's text ("cpu MHz\t\t: 2445.406"),
// truncated; nothing when that line holds no number.
std::optional<std::uint32_t> cpuinfoMhz(std::string_view text) {
    constexpr std::string_view key = "cpu MHz";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.substr(0, key.size()) != key) {
            continue;
        }
        line.remove_prefix(key.size());
        const std::size_t colon = line.find_first_not_of(" \t");
        if (colon == std::string_view::npos || line[colon] != ':') {
            continue;  // another key that begins alike
        }
        line.remove_prefix(colon + 1);
        const std::size_t digits = line.find_first_not_of(" \t");
        if (digits == std::string_view::npos || line[digits] < '0' || line[digits] > '9') {
            return std::nullopt;
        }
        std::string_view rest;
        const std::optional<std::uint32_t> mhz = leadingNumber(line.substr(digits), rest);
        if (!mhz || !isFraction(rest)) {
            return std::nullopt;
        }
        return mhz;
    }
    return std::nullopt;
}

std::uint8_t flag(bool present) {
    return present ? 1 : 0;
}

}  // namespace

LinuxPowerInformation::LinuxPowerInformation(std::string sysfsRoot, std::string procfsRoot)
    : sysfs_(std::move(sysfsRoot)), procfs_(std::move(procfsRoot)) {}

bool LinuxPowerInformation::readProcessorInformation(ProcessorPowerInformation& out) {
    const std::string cpufreq = sysfs_ + "/devices/system/cpu/cpu0/cpufreq/";
    ProcessorPowerInformation info{};
    if (const auto maxKhz = readNumber(cpufreq + "cpuinfo_max_freq")) {
        info.MaxMhz = *maxKhz / 1000;
    }
    if (const auto currentKhz = readNumber(cpufreq + "scaling_cur_freq")) {
        info.CurrentMhz = *currentKhz / 1000;
    } else {
        std::string text;
        bool complete = false;
        if (readFileStart((procfs_ + "/cpuinfo").c_str(), cpuinfoPrefixBytes, text, complete)) {
            if (!complete) {
                text.resize(text.rfind('\n') + 1);  // no line cut short; npos + 1 is 0
            }
            info.CurrentMhz = cpuinfoMhz(text).value_or(0);
        }
    }
    if (info.MaxMhz == 0 && info.CurrentMhz == 0) {
        return false;
    }
    out = info;
    return true;
}

bool LinuxPowerInformation::readPowerCapabilities(SystemPowerCapabilities& out) {
    SystemPowerCapabilities caps{};

    const std::string supplies = sysfs_ + "/class/power_supply/";
    caps.UpsPresent = flag(anyEntry(supplies, [&](const std::string& name) {
        return readAttribute(supplies + name + "/type") == "UPS";
    }));

    const std::string thermal = sysfs_ + "/class/thermal/";
    caps.ThermalControl = flag(anyEntry(thermal, [&](const std::string& name) {
        return name.starts_with("thermal_zone") && isFolder(thermal + name);
    }));

    const std::string cpufreq = sysfs_ + "/devices/system/cpu/cpu0/cpufreq/";
    const std::optional<std::uint32_t> minKhz = readNumber(cpufreq + "cpuinfo_min_freq");
    const std::optional<std::uint32_t> maxKhz = readNumber(cpufreq + "cpuinfo_max_freq");
    caps.ProcessorThrottle = flag(minKhz && maxKhz && *minKhz < *maxKhz);
    if (maxKhz && *maxKhz != 0) {
        if (minKhz && *minKhz <= *maxKhz) {
            caps.ProcessorMinThrottle = static_cast<std::uint8_t>(roundedPercent(*minKhz, *maxKhz));
        }
        const std::uint32_t allowedKhz = readNumber(cpufreq + "scaling_max_freq").value_or(*maxKhz);
        caps.ProcessorMaxThrottle = static_cast<std::uint8_t>(
            std::min<std::uint32_t>(roundedPercent(allowedKhz, *maxKhz), 100));
    }

    const std::string backlight = sysfs_ + "/class/backlight/";
    caps.VideoDimPresent = flag(
        anyEntry(backlight, [&](const std::string& name) { return isFolder(backlight + name); }));

    struct stat apm {};
    caps.ApmPresent = flag(::stat((procfs_ + "/apm").c_str(), &apm) == 0);

    // QUIRK: loop devices report rotational 1 on many kernels, and device-mapper and md
    // devices take it from what lies below them; only a block device with a device behind
    // it is a disk.
    const std::string block = sysfs_ + "/block/";
    caps.DiskSpinDown = flag(anyEntry(block, [&](const std::string& name) {
        const std::string disk = block + name;
        return readNumber(disk + "/queue/rotational") == 1u &&
               readNumber(disk + "/removable") == 0u && isFolder(disk + "/device");
    }));

    out = caps;
    return true;
}

bool LinuxPowerInformation::readPowerPolicy(SystemPowerPolicy&) {
    return false;
}
