/*
 * Filters a snapshot of power supplies down to device batteries that have some charge to show,
 * keeping the snapshot's order. Reading takes the snapshot from the shared supply class and hands
 * it to the filter, which does no file access itself.
 */
#include "platform/linux/LinuxPeripheralBatteries.h"

#include <string>
#include <string_view>

#include "platform/linux/PowerSupplyClass.h"

namespace {

// An attribute's text without the kernel's trailing newline and blanks.
std::string_view word(const SupplySnapshot& supply, std::string_view attribute) {
    // A missing attribute becomes empty text, which then fails the type and scope comparisons.
    std::string_view text = supply.text(attribute).value_or(std::string_view{});
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::vector<PeripheralBattery> peripheralBatteriesOf(const ClassSnapshot& snapshot) {
    std::vector<PeripheralBattery> found;
    for (const ClassSnapshot::Supply& supply : snapshot.supplies) {
        if (!supply.attributes) {
            continue;
        }
        const SupplySnapshot& s = *supply.attributes;
        if (word(s, "type") != "Battery" || word(s, "scope") != "Device" || !s.present()) {
            continue;
        }
        // -1 stands for no percent and an empty level for no level, until the checks below fill
        // them.
        PeripheralBattery battery{std::string(word(s, "model_name")), -1, ""};
        if (battery.name.empty()) {
            battery.name = supply.name;
        }
        // A capacity of 101 or -5 is ignored and leaves -1; the level may still qualify the
        // battery.
        if (const std::optional<std::int64_t> capacity = s.integer("capacity");
            capacity && *capacity >= 0 && *capacity <= 100) {
            battery.percent = static_cast<std::int32_t>(*capacity);
        }
        const std::string_view level = word(s, "capacity_level");
        if (level != "Unknown") {
            battery.level = std::string(level);
        }
        if (battery.percent >= 0 || !battery.level.empty()) {
            found.push_back(std::move(battery));
        }
    }
    return found;
}

std::vector<PeripheralBattery> LinuxPeripheralBatteries::read() {
    // Held here so that the snapshot outlives the filtering.
    const std::shared_ptr<const ClassSnapshot> snapshot = supplies_.snapshot();
    return snapshot ? peripheralBatteriesOf(*snapshot) : std::vector<PeripheralBattery>{};
}
