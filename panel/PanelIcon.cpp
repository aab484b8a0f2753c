/*
 * Turns a power reading into the panel icon's picture and tooltip text and sends each on only when
 * it has changed. A reading enters through showChargeInPanel, which setUpPanel installs as the
 * display hook; the two public builders there work from their arguments, while the preferences,
 * the clock and the ports are read around them. The last picture and tooltip sent, and the
 * settling time of the estimates, are kept between readings in this file's variables.
 * forgetPanelIcon empties them, and setUpPanel calls it before the icon is shown.
 */
#include "panel/PanelIcon.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "battery/BatterySlotSet.h"
#include "battery/ChargeLimitState.h"
#include "battery/SlotRateText.h"
#include "history/SleepRecorder.h"
#include "mini/MiniBars.h"
#include "monitor/TimeText.h"
#include "panel/EstimateReadiness.h"
#include "panel/PanelMenu.h"
#include "panel/PanelPreferences.h"
#include "platform/ChargeLimits.h"
#include "platform/Clock.h"
#include "platform/Diagnostics.h"
#include "platform/FileSystem.h"
#include "platform/PeripheralBatteries.h"
#include "platform/Ports.h"
#include "storage/Settings.h"

namespace {

// Empty until a first picture is sent. An empty optional differs from any value, so the first
// reading is sent without a special case.
std::optional<StatusIconPicture> sentPicture;
std::optional<std::string> sentTooltip;
EstimateReadiness readiness;

// Times past this are no rate the battery keeps up (a trickle read as an estimate): none shown.
constexpr std::uint32_t longestShownSeconds = 100 * 3600;

// Both tests are needed: the first turns away the values that stand for an unknown time, the
// second the implausibly long ones. 360000 s (100 h) is still shown, 360001 s is not.
bool shownTime(std::uint32_t seconds) {
    return seconds < firstUnknownSeconds && seconds <= longestShownSeconds;
}

std::string hoursMinutes(std::uint32_t seconds) {
    char time[32];
    formatHoursMinutes(seconds, time, sizeof time);
    return time;
}

// A battery's state in words, and whether it charges.
std::string slotState(const BatterySlotSet& slots, int slot, bool onAc,
                      const std::optional<ChargeLimit>& limit) {
    const BatteryStatus& status = slots.status[slot];
    // Tested before the power state flags, so a battery held at its limit is described by that
    // limit and not as "not charging". A battery without a limit goes straight to the flags.
    if (limit &&
        heldAtChargeLimit(onAc, status.PowerState, status.Rate, slots.percent[slot], *limit)) {
        return heldAtChargeLimitText(*limit);
    }
    if ((status.PowerState & BATTERY_CHARGING) != 0) {
        return "charging";
    }
    if ((status.PowerState & BATTERY_DISCHARGING) != 0) {
        return "discharging";
    }
    return slots.percent[slot] >= 99.5f ? "full" : "not charging";
}

// The rate in watts with one decimal ("10.0 W"), in the battery's own units/h for one that
// reports relative capacities; empty when unknown or nothing flows.
std::string slotRate(const BatterySlotSet& slots, int slot) {
    const std::int32_t rate = slots.status[slot].Rate;
    // The unknown rate is a marker and not a measurement, so it must be caught before the
    // arithmetic below would print it as watts.
    if (rate == BATTERY_UNKNOWN_RATE || rate == 0) {
        return {};
    }
    char text[32];
    if ((slots.info[slot].Capabilities & BATTERY_CAPACITY_RELATIVE) != 0) {
        formatSlotRate(slots, slot, text, sizeof text);
        return text;
    }
    // The rate is signed and in milliwatts here: -10000 gives "10.0 W". The state in words already
    // tells the direction, so the sign is dropped.
    const double watts = std::abs(static_cast<double>(rate)) / 1000.0;
    std::snprintf(text, sizeof text, "%.1f W", watts);
    return text;
}

// The headline's part after the charge.
std::string headline(const SystemPowerStatus& power, const BatterySlotSet& slots,
                     const std::vector<BatteryChargeLimit>& limits, bool estimatesReady) {
    // Any line status other than online, an unknown one included, is worded as running on battery.
    if (power.ACLineStatus != AC_LINE_ONLINE) {
        if (!estimatesReady) {
            return "estimating...";
        }
        return shownTime(power.BatteryLifeTime) ? hoursMinutes(power.BatteryLifeTime) + " left"
                                                : "time left unknown";
    }
    // The batteries are gathered first and judged afterwards: one that charges outweighs one that
    // is held, whatever their slot order. Of several held batteries, the lowest slot gives the
    // text.
    bool charging = false;
    std::optional<std::string> held;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (!slots.statusValid[slot]) {
            continue;
        }
        const BatteryStatus& status = slots.status[slot];
        charging = charging || (status.PowerState & BATTERY_CHARGING) != 0;
        const std::optional<ChargeLimit> limit = slotChargeLimit(slots, slot, limits);
        if (!held && limit &&
            heldAtChargeLimit(true, status.PowerState, status.Rate, slots.percent[slot], *limit)) {
            held = heldAtChargeLimitText(*limit);
        }
    }
    if (charging) {
        const std::optional<std::uint32_t> seconds = secondsToChargeLimit(slots, limits);
        if (!estimatesReady) {
            return "estimating...";
        }
        // Without a usable time the headline still says that charging goes on.
        return seconds && shownTime(*seconds) ? "full in " + hoursMinutes(*seconds) : "charging";
    }
    if (held) {
        return *held;
    }
    // The upper bound keeps an unknown charge, which lies above 100, from being called full.
    const bool full = power.BatteryLifePercent <= 100 && power.BatteryLifePercent >= 99;
    return full ? "fully charged" : "on A/C power";
}

}  // namespace

StatusIconPicture panelIconPicture(const SystemPowerStatus& power, bool blinkWanted,
                                   std::int32_t flashThresholdPercent) {
    // An unknown charge gives an empty icon, and known also keeps that 0 from counting as low and
    // blinking.
    const bool known = power.BatteryLifePercent <= 100;
    const std::uint8_t fill = known ? power.BatteryLifePercent : 0;
    const std::uint8_t flag = power.BatteryFlag;
    // The unknown flag is 255, with every bit set, so testing the charging bit alone would show
    // the bolt for it.
    const bool charging = flag != BATTERY_FLAG_UNKNOWN && flag != BATTERY_FLAG_NO_BATTERY &&
                          (flag & BATTERY_FLAG_CHARGING) != 0;
    // The mini monitor's rule: below the threshold, compared as numbers of the same kind.
    const bool low =
        known && static_cast<double>(fill) < static_cast<double>(flashThresholdPercent);
    return StatusIconPicture{fill, power.ACLineStatus == AC_LINE_ONLINE, charging,
                             blinkWanted && low};
}

std::string panelTooltipText(const SystemPowerStatus& power, const BatterySlotSet& slots,
                             const std::vector<BatteryChargeLimit>& limits, bool estimatesReady,
                             const std::vector<PeripheralBattery>& peripherals,
                             const std::string& extraLine) {
    char line[160];
    std::string text = panelTooltipTitle;
    text += '\n';
    if (power.BatteryLifePercent <= 100) {
        std::snprintf(line, sizeof line, "%d %%, ", power.BatteryLifePercent);
        text += line;
    } else {
        text += "charge unknown, ";
    }
    text += headline(power, slots, limits, estimatesReady);
    const bool onAc = power.ACLineStatus == AC_LINE_ONLINE;
    // Numbers the batteries shown, not the slots: with slots 0 and 2 valid, the lines read
    // "Battery 1" and "Battery 2".
    int shown = 0;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (!slots.statusValid[slot]) {
            continue;
        }
        std::snprintf(line, sizeof line, "\nBattery %d: %d %%, ", ++shown,
                      miniWholePercent(slots.percent[slot]));
        text += line;
        text += slotState(slots, slot, onAc, slotChargeLimit(slots, slot, limits));
        if (const std::string rate = slotRate(slots, slot); !rate.empty()) {
            text += ", " + rate;
        }
    }
    for (const PeripheralBattery& battery : peripherals) {
        text += '\n' + battery.name + ": ";
        // A negative percent means that the device gave no number, and its level in words is shown
        // instead.
        if (battery.percent >= 0) {
            std::snprintf(line, sizeof line, "%d %%", battery.percent);
            text += line;
        } else {
            text += battery.level;
        }
    }
    if (!extraLine.empty()) {
        text += '\n' + extraLine;
    }
    return text;
}

void showChargeInPanel(const SystemPowerStatus& power, const BatterySlotSet& slots) {
    if (ports.statusIcon == nullptr) {
        return;
    }
    StatusIconPicture picture =
        panelIconPicture(power, panelPreferences.blinkIcon, settings.record.flashThresholdPercent);
    // Set before the comparison, so that a changed preference counts as a changed picture.
    picture.percentShown = panelPreferences.showPercentage;
    if (sentPicture != picture) {
        sentPicture = picture;
        ports.statusIcon->setPicture(picture);
    }
    std::uint32_t batterySlots = 0;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        // One bit per valid slot: slots 0 and 2 give 5. Swapping one battery for another in a
        // different slot thus counts as a change, though their number stays the same.
        batterySlots |= slots.statusValid[slot] ? 1u << slot : 0u;
    }
    // Without a clock the settling time cannot be measured, and the tooltip keeps to
    // "estimating..." where a time would stand.
    const bool ready = ports.clock != nullptr &&
                       readiness.take(power.ACLineStatus, batterySlots, ports.clock->runClockMs());
    std::string tooltip = panelTooltipText(
        power, slots,
        ports.chargeLimits ? ports.chargeLimits->inEffect() : std::vector<BatteryChargeLimit>{},
        ready,
        ports.peripheralBatteries ? ports.peripheralBatteries->read()
                                  : std::vector<PeripheralBattery>{},
        sleepTooltipLine());
    if (sentTooltip != tooltip) {
        // Sent before the move below, which leaves tooltip without a dependable value.
        ports.statusIcon->setTooltip(tooltip);
        sentTooltip = std::move(tooltip);
    }
}

void toggleShowPercentage() {
    panelPreferences.showPercentage = !panelPreferences.showPercentage;
    // A failed save is only reported: the new choice stays in effect in memory.
    if (!savePanelPreferences() && ports.diagnostics != nullptr) {
        ports.diagnostics->tell("quenvor: cannot save the panel preferences in " +
                                panelPreferencesPath() + ": " + ports.fileSystem->lastErrorText());
    }
    if (ports.statusIcon == nullptr) {
        return;
    }
    ports.statusIcon->setEntryChecked(ENTRY_SHOW_PERCENTAGE, panelPreferences.showPercentage);
    // Before the first reading there is no picture to change, and the next reading takes up the
    // preference. Changing the remembered picture itself keeps it equal to what the panel has, so
    // an unchanged reading is not sent again.
    if (sentPicture) {
        sentPicture->percentShown = panelPreferences.showPercentage;
        ports.statusIcon->setPicture(*sentPicture);
    }
}

void forgetPanelIcon() {
    sentPicture.reset();
    sentTooltip.reset();
    // The estimates must settle anew as well: the next reading counts as a change of power source.
    readiness.reset();
}
