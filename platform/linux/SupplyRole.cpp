#include "platform/linux/SupplyRole.h"

#include <string_view>

namespace {

// QUIRK: kernels before the USB type attribute name each USB charger kind as its own type
// (USB_DCP, USB_CDP, USB_ACA, USB_C, USB_PD, USB_PD_DRP).
bool isLinePowerType(std::string_view type) {
    return type == "Mains" || type == "Wireless" || type.starts_with("USB");
}

// Attributes that only a battery has.
bool hasBatteryAttributes(const SupplySnapshot& supply) {
    for (const std::string_view attribute : supply.attributes()) {
        if (attribute == "present" || attribute == "status" || attribute == "capacity" ||
            attribute.starts_with("energy_") || attribute.starts_with("charge_")) {
            return true;
        }
    }
    return false;
}

}  // namespace

SupplyRole supplyRole(const SupplySnapshot& supply) {
    std::string_view type = supply.text("type").value_or("");
    if (!supply.text("type")) {
        // QUIRK: very old kernels have no `type` attribute; a supply with `online` is line
        // power and one with battery attributes a battery, as UPower guesses. Anything else
        // without a type (a link back to the class folder, a supply whose type vanished
        // while it was unplugged) is no supply at all.
        if (supply.text("online")) {
            type = "Mains";
        } else if (hasBatteryAttributes(supply)) {
            type = "Battery";
        }
    }
    // QUIRK: some drivers print scope "Unknown" for a laptop's own pack (Alexays/Waybar#1862):
    // only "Device" marks a peripheral. Wacom's charger is type Mains with scope Device.
    const bool peripheral = supply.text("scope") == "Device";
    if (type == "UPS") {
        return SupplyRole::Ups;
    }
    if (peripheral) {
        return SupplyRole::Ignored;
    }
    if (type == "Battery") {
        return SupplyRole::SystemBattery;
    }
    if (isLinePowerType(type)) {
        return SupplyRole::LinePower;
    }
    return SupplyRole::Ignored;
}

int supplyOnline(const SupplySnapshot& supply) {
    const std::optional<std::int64_t> value = supply.integer("online");
    return value && *value >= 0 && *value <= 2 ? static_cast<int>(*value) : -1;
}
