#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ChargeLimits.h"
#include "platform/PeripheralBatteries.h"

#include "platform/StatusIcon.h"
#include "platform/SystemPowerStatus.h"
#include "resources/ProductIdentity.h"

class BatterySlotSet;

// The icon's picture for a reading of the power status: filled to the system's charge
// (empty when unknown), green on A/C power and red otherwise (the mini monitor's colours),
// the bolt while the system battery charges, blinking below flashThresholdPercent only when
// blinkWanted.
StatusIconPicture panelIconPicture(const SystemPowerStatus& power, bool blinkWanted,
                                   std::int32_t flashThresholdPercent);

// The title of the icon's tooltip, its first line.
inline constexpr const char* panelTooltipTitle = productName;

// The icon's tooltip, lines by '\n': the title; a headline with the system's charge and, on
// battery, the time left ("2 h 40 min left"), on A/C power the time until the charging
// batteries reach their charge limits or full ("full in 1 h 05 min"), or "fully charged",
// or "held at its 80 % limit"; "estimating..." instead of a time while estimatesReady is
// false (see EstimateReadiness). Then a line for each battery the slot set holds, with its
// percent, its state in words and its rate in watts ("Battery 1: 50 %, discharging, 10.0
// W"); a line for each peripheral battery (its name and percent or level); and extraLine
// last when it is not empty.
std::string panelTooltipText(const SystemPowerStatus& power, const BatterySlotSet& slots,
                             const std::vector<BatteryChargeLimit>& limits = {},
                             bool estimatesReady = true,
                             const std::vector<PeripheralBattery>& peripherals = {},
                             const std::string& extraLine = {});

// Shows a reading in the icon (the engine's display hook of every reading): sends the
// picture and the tooltip on to the panel only when they differ from those it has.
void showChargeInPanel(const SystemPowerStatus& power, const BatterySlotSet& slots);

// The menu's "Show Percentage": turns the percent on the icon on or off, stores it in the
// panel preferences, and shows the icon anew at once.
void toggleShowPercentage();

// Forgets what the panel was sent, so that the next reading sends both again.
void forgetPanelIcon();
