#pragma once

#include <cstdint>
#include <vector>

#include "platform/ChargeLimits.h"

// The panel menu's "Charge Limit" submenu: Off and the presets as check marks that follow
// the limit in effect, "Custom..." (the dialog), "Charge to Full Once". Absent where no
// battery offers thresholds; a single disabled "managed by TLP" or "managed by UPower"
// where that program sets them, and then nothing is ever written. Refusals, values the
// firmware rounded and limits the firmware set back are told in desktop notifications.

// Adds the submenu to the panel icon's menu.
void buildChargeLimitMenu();

// Reads the limits in effect and sets the submenu's entries after them; tells once of a
// battery whose limit is no longer the one last set here.
void refreshChargeLimitMenu();

// Whether entryId is one of the submenu's; then runs it.
bool runChargeLimitEntry(int entryId);

// The entry whose check mark stands for the settable batteries' limits: Off, a preset, or
// Custom when they differ or match none. A preset N % is end N and start N - 5, or end N
// alone on a battery without a start threshold.
int chargeLimitCheckedEntry(const std::vector<BatteryChargeLimit>& batteries);

// The limit that preset N (its end in percent) sets on battery.
ChargeLimit presetLimit(const BatteryChargeLimit& battery, std::uint32_t end);

// Forgets what the submenu remembers in memory (requests under way, limits told of), for
// tests.
void forgetChargeLimitMenu();
