/*
 * Keeps the panel's charge limit submenu in step with the thresholds in effect and turns its
 * clicks into change requests, one for each settable battery. A request counts as waiting until
 * its answer arrives; the answer updates the remembered limits, gathers refusals and refreshes the
 * menu. The refresh derives visibility, enabling and the check mark anew from the port, so the
 * click itself decides nothing about what is shown. Once no request waits, it also compares the
 * limits in effect with the remembered ones and notifies of a difference. Changes are sent only
 * while the port names this program as the manager of the limits.
 */
#include "panel/ChargeLimitMenu.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "panel/PanelMenu.h"
#include "panel/PanelPreferences.h"
#include "platform/ChargeLimitDialog.h"
#include "platform/DesktopNotifier.h"
#include "platform/Diagnostics.h"
#include "platform/FileSystem.h"
#include "platform/Ports.h"
#include "platform/StatusIcon.h"

namespace {

// Ties a menu entry to the charge, in percent, at which its limit ends; the start is worked out
// for each battery by presetLimit.
struct Preset {
    int entry;
    std::uint32_t end;
};

constexpr Preset presets[] = {{ENTRY_CHARGE_60, 60}, {ENTRY_CHARGE_80, 80}, {ENTRY_CHARGE_90, 90}};
// Charging resumes this far below a preset's end.
constexpr std::uint32_t presetResumeBelow = 5;

// The entries that exclude one another: a refresh checks exactly one of them.
constexpr int choiceEntries[] = {ENTRY_CHARGE_OFF, ENTRY_CHARGE_60, ENTRY_CHARGE_80,
                                 ENTRY_CHARGE_90, ENTRY_CHARGE_CUSTOM};
// The choices and the one-time full charge, shown and enabled together. The one-time entry is an
// action without a check mark, hence the separate list.
constexpr int actionEntries[] = {ENTRY_CHARGE_OFF, ENTRY_CHARGE_60,     ENTRY_CHARGE_80,
                                 ENTRY_CHARGE_90,  ENTRY_CHARGE_CUSTOM, ENTRY_CHARGE_FULL_ONCE};

// Requests sent and not yet answered. While it is above zero the action entries are disabled,
// clicks are not carried out, and limits are not compared with the remembered ones.
int requestsWaiting = 0;
// The refusals of the requests under way: each sentence once, with the batteries it was
// given for, told once every request has been answered.
std::vector<std::pair<std::string, std::string>> refusals;
// Batteries whose limit differs from the one last set here and that the user was told of
// (or that charge to full once): told again only after it matched once more.
std::set<std::string> toldDifferent;

void notify(const std::string& summary, const std::string& body) {
    if (ports.desktopNotifier != nullptr) {
        ports.desktopNotifier->post(summary, body, NotificationUrgency::Normal);
    }
}

// A battery without a start threshold has a preset start of 0, so its 80 % preset reads "0-80 %".
std::string percentText(ChargeLimit limit) {
    return std::to_string(limit.start) + "-" + std::to_string(limit.end) + " %";
}

// A failed save goes to the diagnostics only; the limits in memory stay changed, so the menu goes
// on comparing against them.
void saveChargeLimits() {
    if (!savePanelPreferences() && ports.diagnostics != nullptr) {
        ports.diagnostics->tell("quenvor: cannot save the charge limits in " +
                                panelPreferencesPath() + ": " + ports.fileSystem->lastErrorText());
    }
}

// The batteries whose thresholds the helper can set.
std::vector<BatteryChargeLimit> settableBatteries() {
    std::vector<BatteryChargeLimit> settable;
    if (ports.chargeLimits != nullptr) {
        for (BatteryChargeLimit& battery : ports.chargeLimits->inEffect()) {
            if (battery.settable) {
                settable.push_back(std::move(battery));
            }
        }
    }
    return settable;
}

// What became of a change: the limit remembered as the user's, and a notification where
// it was refused or the firmware took other values. toldInDialog: the dialog shows a
// refusal itself.
void answered(ChargeLimits::Change what, const std::string& battery, ChargeLimit asked,
              const ChargeLimitAnswer& answer, bool toldInDialog) {
    if (!answer.done) {
        if (!toldInDialog) {
            // Refusals are grouped by their sentence: if BAT0 and BAT1 are refused for the same
            // reason, one entry "BAT0, BAT1" remains and gives one notification instead of two.
            const auto same = std::find_if(refusals.begin(), refusals.end(),
                                           [&](const auto& r) { return r.second == answer.error; });
            if (same == refusals.end()) {
                refusals.emplace_back(battery, answer.error);
            } else {
                same->first += ", " + battery;
            }
        }
        return;
    }
    switch (what) {
        case ChargeLimits::Change::Set:
            // A limit that comes back as off is forgotten rather than stored, so that nothing is
            // left to compare the battery with.
            if (answer.inEffect.off()) {
                panelPreferences.chargeLimits.erase(battery);
            } else {
                // What the battery took is remembered, not what was asked. If 75-80 was asked and
                // 70-80 taken, storing 75-80 would make the next refresh report that the firmware
                // had set the limit back.
                panelPreferences.chargeLimits[battery] = answer.inEffect;
            }
            toldDifferent.erase(battery);
            if (answer.inEffect != asked) {
                notify(battery + ": the charge limit is " + percentText(answer.inEffect),
                       "The battery took " + percentText(answer.inEffect) + " for the " +
                           percentText(asked) + " asked for.");
            }
            saveChargeLimits();
            break;
        case ChargeLimits::Change::Clear:
            panelPreferences.chargeLimits.erase(battery);
            toldDifferent.erase(battery);
            saveChargeLimits();
            break;
        case ChargeLimits::Change::ChargeFullOnce:
            // The saved limit comes back later: until then the difference is no news.
            toldDifferent.insert(battery);
            break;
    }
}

// Sends one change to the helper; the caller has seen that this program sets the
// thresholds, and refreshes the menu afterwards (its entries disabled while it waits).
void request(ChargeLimits::Change what, const std::string& battery, ChargeLimit limit,
             std::function<void(const ChargeLimitAnswer&)> then = nullptr) {
    // Counted before the call, so that an answer delivered from inside change still finds its own
    // request in the count.
    ++requestsWaiting;
    // Worked out before then is moved into the callback, after which it could no longer be tested
    // here.
    const bool toldInDialog = then != nullptr;
    ports.chargeLimits->change(what, battery, limit,
                               [what, battery, limit, toldInDialog,
                                then = std::move(then)](const ChargeLimitAnswer& answer) {
                                   // Uncounted first: the refusals below and the refresh both act
                                   // on the number of requests still open, and this one is done.
                                   --requestsWaiting;
                                   answered(what, battery, limit, answer, toldInDialog);
                                   // The last answer tells the gathered refusals. Until then a
                                   // later battery may still join a sentence already given.
                                   if (requestsWaiting == 0) {
                                       for (const auto& [batteries, sentence] : refusals) {
                                           notify(batteries + ": the charge limit was not changed",
                                                  sentence);
                                       }
                                       refusals.clear();
                                   }
                                   // Comes after answered has stored the new limit; a refresh
                                   // before that would compare the battery with its old one.
                                   refreshChargeLimitMenu();
                                   // The dialog is called last, when the count, the remembered
                                   // limits and the menu already reflect the answer.
                                   if (then) {
                                       then(answer);
                                   }
                               });
}

// Tells once of each battery whose limit in effect is not the one last set here (firmware
// that resets at boot or after sleep, a pack plugged in again).
void tellLimitsSetBack(const std::vector<BatteryChargeLimit>& batteries) {
    for (const BatteryChargeLimit& battery : batteries) {
        const auto remembered = panelPreferences.chargeLimits.find(battery.battery);
        // A battery with no remembered limit, or one that matches, leaves the told set, so a later
        // difference is news again.
        if (remembered == panelPreferences.chargeLimits.end() ||
            remembered->second == battery.inEffect) {
            // The insertion succeeds only the first time, which keeps repeated refreshes silent.
            // With 75-80 remembered and 95-100 in effect, the first refresh notifies of 100 % and
            // the following ones do not.
            toldDifferent.erase(battery.battery);
        } else if (toldDifferent.insert(battery.battery).second) {
            notify(battery.battery + ": the firmware set the limit back to " +
                       std::to_string(battery.inEffect.end) + " %",
                   "The limit set here was " + percentText(remembered->second) + ".");
        }
    }
}

}  // namespace

ChargeLimit presetLimit(const BatteryChargeLimit& battery, std::uint32_t end) {
    // The 80 % preset is 75-80 on a battery with a start threshold and 0-80 on one without. The
    // same function serves both setting and recognising a preset, so the check mark finds what a
    // click has set.
    return ChargeLimit{battery.hasStart ? end - presetResumeBelow : 0, end};
}

// Finds the one choice that describes all the batteries given. Each is matched against off and the
// presets; a limit such as 70-80 on a battery with a start threshold fits none and counts as
// custom.
int chargeLimitCheckedEntry(const std::vector<BatteryChargeLimit>& batteries) {
    int checked = -1;
    for (const BatteryChargeLimit& battery : batteries) {
        int entry = ENTRY_CHARGE_CUSTOM;
        if (battery.inEffect.off()) {
            entry = ENTRY_CHARGE_OFF;
        }
        for (const Preset& preset : presets) {
            if (battery.inEffect == presetLimit(battery, preset.end)) {
                entry = preset.entry;
            }
        }
        // Batteries that disagree, such as one at the 80 % preset and one off, share no single
        // choice, so custom is checked for them.
        if (checked != -1 && checked != entry) {
            return ENTRY_CHARGE_CUSTOM;
        }
        checked = entry;
    }
    // Still -1 only for an empty list, which is shown as off.
    return checked == -1 ? ENTRY_CHARGE_OFF : checked;
}

void buildChargeLimitMenu() {
    StatusIcon& icon = *ports.statusIcon;
    icon.beginSubmenu(ENTRY_CHARGE_LIMIT, "Charge Limit");
    icon.addMenuEntry(ENTRY_CHARGE_OFF, "Off", true);
    icon.addMenuEntry(ENTRY_CHARGE_60, "60 %", true);
    icon.addMenuEntry(ENTRY_CHARGE_80, "80 %", true);
    icon.addMenuEntry(ENTRY_CHARGE_90, "90 %", true);
    icon.addMenuEntry(ENTRY_CHARGE_CUSTOM, "Custom...", true);
    icon.addMenuSeparator();
    icon.addMenuEntry(ENTRY_CHARGE_FULL_ONCE, "Charge to Full Once", false);
    icon.addMenuEntry(ENTRY_CHARGE_BY_TLP, "managed by TLP", false);
    icon.addMenuEntry(ENTRY_CHARGE_BY_UPOWER, "managed by UPower", false);
    icon.endSubmenu();
    // The two manager lines are plain information. They are not among the action entries, so a
    // refresh changes their visibility but leaves them disabled.
    icon.setEntryEnabled(ENTRY_CHARGE_BY_TLP, false);
    icon.setEntryEnabled(ENTRY_CHARGE_BY_UPOWER, false);
    if (ports.chargeLimits != nullptr) {
        // Has the port call the refresh for changes of the limits in effect, so the menu also
        // follows changes made outside it.
        ports.chargeLimits->watchInEffect(refreshChargeLimitMenu);
    }
    // The entries were added with fixed texts and no state; this gives them their first visibility
    // and check mark.
    refreshChargeLimitMenu();
}

// Can be called at any time, also without an icon or a charge limit port; with no port the submenu
// is simply hidden.
void refreshChargeLimitMenu() {
    StatusIcon* icon = ports.statusIcon;
    if (icon == nullptr) {
        return;
    }
    const std::vector<BatteryChargeLimit> all = ports.chargeLimits != nullptr
                                                    ? ports.chargeLimits->inEffect()
                                                    : std::vector<BatteryChargeLimit>{};
    // With no batteries the manager is not asked for, which also avoids reaching through a null
    // port, and the submenu ends up hidden.
    const ChargeLimitManager manager =
        all.empty() ? ChargeLimitManager::Quenvor : ports.chargeLimits->manager();
    std::vector<BatteryChargeLimit> settable;
    for (const BatteryChargeLimit& battery : all) {
        if (battery.settable) {
            settable.push_back(battery);
        }
    }
    const bool managedElsewhere = manager != ChargeLimitManager::Quenvor;
    // The actions need both: this program as manager and at least one settable battery. Under
    // another manager the submenu stays visible, with just the line naming that manager where it
    // is TLP or UPower.
    const bool ours = !managedElsewhere && !settable.empty();
    icon->setEntryVisible(ENTRY_CHARGE_LIMIT, managedElsewhere || ours);
    for (const int entry : actionEntries) {
        icon->setEntryVisible(entry, ours);
        icon->setEntryEnabled(entry, ours && requestsWaiting == 0);
    }
    icon->setEntryVisible(ENTRY_CHARGE_BY_TLP, manager == ChargeLimitManager::Tlp);
    icon->setEntryVisible(ENTRY_CHARGE_BY_UPOWER, manager == ChargeLimitManager::UPower);
    if (!ours) {
        return;
    }
    const int checked = chargeLimitCheckedEntry(settable);
    for (const int entry : choiceEntries) {
        icon->setEntryChecked(entry, entry == checked);
    }
    // While a request is open the limit in effect may already be new and the remembered one still
    // old, which would look like a reset by the firmware.
    if (requestsWaiting == 0) {
        tellLimitsSetBack(settable);
    }
}

// The result says whether the id belongs to this submenu, not whether a limit was changed: a click
// that could not be carried out also gives true.
bool runChargeLimitEntry(int entryId) {
    // The test relies on the ids of the submenu lying between these two; an entry numbered outside
    // them would not be handled here.
    if (entryId < ENTRY_CHARGE_LIMIT || entryId > ENTRY_CHARGE_BY_UPOWER) {
        return false;
    }
    if (requestsWaiting != 0 || ports.chargeLimits == nullptr ||
        ports.chargeLimits->manager() != ChargeLimitManager::Quenvor) {
        // Disabled while requests wait; never written where another program sets them.
        refreshChargeLimitMenu();
        return true;
    }
    const std::vector<BatteryChargeLimit> batteries = settableBatteries();
    // A click applies to each settable battery with a request of its own, so one battery may
    // accept while another refuses.
    for (const BatteryChargeLimit& battery : batteries) {
        if (entryId == ENTRY_CHARGE_OFF) {
            // Clearing and charging to full once pass an empty limit; the answer to either is
            // handled without looking at it.
            request(ChargeLimits::Change::Clear, battery.battery, ChargeLimit{});
        } else if (entryId == ENTRY_CHARGE_FULL_ONCE) {
            request(ChargeLimits::Change::ChargeFullOnce, battery.battery, ChargeLimit{});
        }
        for (const Preset& preset : presets) {
            if (entryId == preset.entry) {
                request(ChargeLimits::Change::Set, battery.battery,
                        presetLimit(battery, preset.end));
            }
        }
    }
    if (entryId == ENTRY_CHARGE_CUSTOM && ports.chargeLimitDialog != nullptr &&
        !batteries.empty()) {
        ports.chargeLimitDialog->open(batteries, [](const std::string& battery, ChargeLimit limit,
                                                    std::function<void(const ChargeLimitAnswer&)>
                                                        then) {
            // Checked again because the dialog can stay open long after the check made at the
            // click.
            if (ports.chargeLimits->manager() != ChargeLimitManager::Quenvor) {
                // Another program has taken the thresholds over since: never written.
                then(ChargeLimitAnswer{false, {}, "Another program sets the charge limits here."});
                refreshChargeLimitMenu();
                return;
            }
            // Handing over then marks a refusal as told in the dialog, so it is not gathered for a
            // notification as well.
            request(ChargeLimits::Change::Set, battery, limit, std::move(then));
            refreshChargeLimitMenu();
        });
    }
    refreshChargeLimitMenu();  // a check mark the click moved goes back to the limit in effect
    return true;
}

// Puts the state kept between calls back to its starting values. The remembered limits belong to
// the panel preferences and are not touched.
void forgetChargeLimitMenu() {
    requestsWaiting = 0;
    refusals.clear();
    toldDifferent.clear();
}
