#pragma once

#include <span>
#include <string>

#include "platform/BatteryRecords.h"
#include "platform/linux/SupplySnapshot.h"

// A pack's unique ID: its manufacturer, model_name and serial_number, each trimmed of
// blanks and tabs, concatenated and cleaned as every driver text is. A pack that gives none
// of them is named by its supply's name and the place of its device (the `device` link in
// folder), so that two such packs still differ. Returns the units written into out.
int batteryUniqueId(const SupplySnapshot& supply, const std::string& folder,
                    std::span<char16_t, batteryTextUnits> out);

// The same ID as UTF-8.
std::string batteryUniqueIdUtf8(const SupplySnapshot& supply, const std::string& folder);
