#include "panel/PanelIcon.h"

#include <cstdio>
#include <optional>

#include "battery/BatterySlotSet.h"
#include "battery/ChargeLimitState.h"
#include "battery/SlotRateText.h"
#include "mini/MiniBars.h"
#include "monitor/TimeText.h"
#include "panel/PanelPreferences.h"
#include "platform/ChargeLimits.h"
#include "platform/Ports.h"
#include "storage/Settings.h"

namespace {

std::optional<StatusIconPicture> sentPicture;
std::optional<std::string> sentTooltip;

}  // namespace

StatusIconPicture panelIconPicture(const SystemPowerStatus& power, bool blinkWanted,
                                   std::int32_t flashThresholdPercent) {
    const bool known = power.BatteryLifePercent <= 100;
    const std::uint8_t fill = known ? power.BatteryLifePercent : 0;
    const std::uint8_t flag = power.BatteryFlag;
    const bool charging = flag != BATTERY_FLAG_UNKNOWN && flag != BATTERY_FLAG_NO_BATTERY &&
                          (flag & BATTERY_FLAG_CHARGING) != 0;
    // The mini monitor's rule: below the threshold, compared as numbers of the same kind.
    const bool low =
        known && static_cast<double>(fill) < static_cast<double>(flashThresholdPercent);
    return StatusIconPicture{fill, power.ACLineStatus == AC_LINE_ONLINE, charging,
                             blinkWanted && low};
}

std::string panelTooltipText(const SystemPowerStatus& power, const BatterySlotSet& slots,
                             const std::vector<BatteryChargeLimit>& limits) {
    char line[96];
    std::string text;
    if (power.BatteryLifePercent <= 100) {
        std::snprintf(line, sizeof line, "Quenvor: %d%% charge\n", power.BatteryLifePercent);
    } else {
        std::snprintf(line, sizeof line, "Quenvor: charge N/A\n");
    }
    text += line;
    const bool onAc = power.ACLineStatus == AC_LINE_ONLINE;
    if (onAc) {
        text += "on A/C power";
        if (const std::optional<std::uint32_t> seconds = secondsToChargeLimit(slots, limits)) {
            char time[32];
            formatHoursMinutes(*seconds, time, sizeof time);
            text += ", full in ";
            text += time;
        }
    } else {
        char time[32];
        formatSeconds(power.BatteryLifeTime, time, sizeof time);
        text += time;
        text += " remaining";
    }
    int shown = 0;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (!slots.statusValid[slot]) {
            continue;
        }
        char rate[32];
        const std::optional<ChargeLimit> limit = slotChargeLimit(slots, slot, limits);
        if (limit && heldAtChargeLimit(onAc, slots.status[slot].PowerState, slots.status[slot].Rate,
                                       slots.percent[slot], *limit)) {
            std::snprintf(rate, sizeof rate, "%s", heldAtChargeLimitText(*limit).c_str());
        } else {
            formatSlotRate(slots, slot, rate, sizeof rate);
        }
        std::snprintf(line, sizeof line, "\nBattery %d: %d%%, %s", ++shown,
                      miniWholePercent(slots.percent[slot]), rate);
        text += line;
    }
    return text;
}

void showChargeInPanel(const SystemPowerStatus& power, const BatterySlotSet& slots) {
    if (ports.statusIcon == nullptr) {
        return;
    }
    const StatusIconPicture picture =
        panelIconPicture(power, panelPreferences.blinkIcon, settings.record.flashThresholdPercent);
    if (sentPicture != picture) {
        sentPicture = picture;
        ports.statusIcon->setPicture(picture);
    }
    std::string tooltip = panelTooltipText(
        power, slots,
        ports.chargeLimits ? ports.chargeLimits->inEffect() : std::vector<BatteryChargeLimit>{});
    if (sentTooltip != tooltip) {
        ports.statusIcon->setTooltip(tooltip);
        sentTooltip = std::move(tooltip);
    }
}

void forgetPanelIcon() {
    sentPicture.reset();
    sentTooltip.reset();
}
