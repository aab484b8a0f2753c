#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ChargeLimits.h"

#include "platform/StatusIcon.h"
#include "platform/SystemPowerStatus.h"

class BatterySlotSet;

// The icon's picture for a reading of the power status: filled to the system's charge
// (empty when unknown), green on A/C power and red otherwise (the mini monitor's colours),
// the bolt while the system battery charges, blinking below flashThresholdPercent only when
// blinkWanted.
StatusIconPicture panelIconPicture(const SystemPowerStatus& power, bool blinkWanted,
                                   std::int32_t flashThresholdPercent);

// The icon's tooltip: the charge, the time left or "on A/C power" (with the time until the
// charging batteries reach their charge limits, or full), then one line for each battery the
// slot set holds, with its percent and rate, as the main window and the mini monitor show
// them; a battery held at its charge limit says so instead of a rate.
std::string panelTooltipText(const SystemPowerStatus& power, const BatterySlotSet& slots,
                             const std::vector<BatteryChargeLimit>& limits = {});

// Shows a reading in the icon (the engine's display hook of every reading): sends the
// picture and the tooltip on to the panel only when they differ from those it has.
void showChargeInPanel(const SystemPowerStatus& power, const BatterySlotSet& slots);

// Forgets what the panel was sent, so that the next reading sends both again.
void forgetPanelIcon();
