/*
 * Joins a pack's identifying attributes into one text and, when cleaning leaves nothing of it,
 * builds one from where the supply sits; the UTF-8 form converts that same result.
 */
#include "platform/linux/BatteryUniqueId.h"

#include <unistd.h>

#include <string_view>

#include "platform/linux/SupplyText.h"

int batteryUniqueId(const SupplySnapshot& supply, const std::string& folder,
                    std::span<char16_t, batteryTextUnits> out) {
    std::string id;
    for (const char* attribute : {"manufacturer", "model_name", "serial_number"}) {
        std::string_view part = supply.text(attribute).value_or("");
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) {
            part.remove_prefix(1);
        }
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) {
            part.remove_suffix(1);
        }
        // No separator goes between the parts: " AB " and "12" give "AB12", and a missing
        // attribute adds nothing.
        id += part;
    }
    const int units = cleanSupplyText(id, out);
    if (units != 0) {
        return units;
    }
    // Nothing identifies the pack: the supply's name and its device's place.
    id = supply.name();
    char link[256];
    // readlink writes no terminating null, so the returned length bounds the text; a target beyond
    // 256 bytes is cut, and a failure (-1) leaves the name alone.
    const ssize_t length = ::readlink((folder + "/device").c_str(), link, sizeof link);
    if (length > 0) {
        id += ' ';
        id.append(link, static_cast<std::size_t>(length));
    }
    return cleanSupplyText(id, out);
}

std::string batteryUniqueIdUtf8(const SupplySnapshot& supply, const std::string& folder) {
    char16_t units[batteryTextUnits];
    const int count = batteryUniqueId(supply, folder, units);
    return supplyTextUtf8(std::span<const char16_t>(units, static_cast<std::size_t>(count)));
}
