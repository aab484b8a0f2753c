/*
 * Turns the power_supply class into a list of battery charge limits. One class snapshot picks out
 * the system batteries, then each battery's folder is opened once and both threshold files are
 * read relative to that descriptor. Whether a file exists and whether it gives a usable percent
 * are kept apart, so a battery with an unreadable threshold is still listed, only not as settable.
 */
#include "platform/linux/ChargeThresholdReader.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "platform/linux/AttributeFile.h"
#include "platform/linux/BatteryUniqueId.h"
#include "platform/linux/ClassSnapshot.h"

namespace {

constexpr const char* startFile = "charge_control_start_threshold";
constexpr const char* endFile = "charge_control_end_threshold";

// A threshold attribute: missing, there but unreadable, or its percent.
struct Threshold {
    bool exists = false;
    std::optional<std::uint32_t> percent;
};

Threshold readThreshold(int folderFd, const char* name) {
    Threshold threshold;
    struct stat status {};
    if (::fstatat(folderFd, name, &status, 0) != 0) {
        // Only a missing name counts as absent. Another error, such as EACCES, leaves the
        // attribute existing without a percent, which keeps the battery from being settable.
        threshold.exists = errno != ENOENT && errno != ENOTDIR;
        return threshold;
    }
    threshold.exists = true;
    std::string text;
    if (!readAttributeAt(folderFd, name, maxAttributeBytes, text)) {
        return threshold;
    }
    const std::optional<std::int64_t> value = parseInteger(attributeValue(text));
    // The range is checked before the value is narrowed to unsigned: 80 is kept, while -1 or 101
    // leaves percent empty.
    if (value && *value >= 0 && *value <= 100) {
        threshold.percent = static_cast<std::uint32_t>(*value);
    }
    return threshold;
}

}  // namespace

std::vector<BatteryChargeLimit> readChargeThresholds(const std::string& root) {
    std::vector<BatteryChargeLimit> batteries;
    const std::shared_ptr<const ClassSnapshot> snapshot = ClassSnapshot::read(root);
    for (const ClassSnapshot::Supply& supply : snapshot->supplies) {
        if (supply.role != SupplyRole::SystemBattery || !supply.attributes) {
            continue;
        }
        const std::string folder = root + '/' + supply.name;
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd < 0) {
            continue;  // gone since the listing
        }
        const Threshold end = readThreshold(folderFd, endFile);
        const Threshold start = readThreshold(folderFd, startFile);
        ::close(folderFd);
        // The end threshold alone decides whether a battery is listed; one with just a start
        // threshold is left out.
        if (!end.exists) {
            continue;
        }
        BatteryChargeLimit battery;
        battery.battery = supply.name;
        battery.uniqueId = batteryUniqueIdUtf8(*supply.attributes, folder);
        battery.hasStart = start.exists;
        battery.settable = end.percent.has_value() && (!start.exists || start.percent.has_value());
        if (battery.settable) {
            // Settable implies that end has a percent. A battery without a start file gets start
            // 0, so an end of 80 gives 0/80.
            battery.inEffect = ChargeLimit{start.percent.value_or(0), *end.percent};
        }
        batteries.push_back(std::move(battery));
    }
    return batteries;
}
