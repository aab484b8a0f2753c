/*
 * Carries out the helper's actions on charge limits: listing, setting, charging to full once,
 * clearing, and writing the saved limits back. The actions that change one battery open it with
 * openSettable, write through writeLimit and then adjust its charge type. Setting and clearing end
 * in saveAfter, which updates the saved file; a full charge leaves that file alone and puts down a
 * marker, which applySavedLimits looks for before it touches a battery. Batteries are addressed by
 * supply name in sysfs and in the markers, but matched to saved limits by ID.
 */
#include "tools/quenvor-charge-helper/ChargeActions.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "tools/quenvor-charge-helper/SavedLimits.h"

namespace {

// No limit at all: charging may start at any level and goes on to 100 %.
constexpr Thresholds off{0, 100};

// The battery, checked and open, with its thresholds in effect.
struct OpenBattery {
    BatteryEntry entry;
    Thresholds inEffect;
};

// The name is checked before it is used as a path below the power supply folder. The thresholds
// are read here, before any write, because writeThresholds needs them to choose its order and to
// put them back after a failure.
std::variant<OpenBattery, Refusal> openSettable(const PowerSupplyRoot& root,
                                                const std::string& name) {
    if (std::optional<Refusal> refused = checkBatteryName(name)) {
        return *refused;
    }
    std::variant<BatteryEntry, Refusal> opened = root.openBattery(name);
    if (Refusal* refused = std::get_if<Refusal>(&opened)) {
        return *refused;
    }
    BatteryEntry& entry = std::get<BatteryEntry>(opened);
    std::optional<Thresholds> inEffect = readThresholds(entry);
    if (!inEffect) {
        return Refusal{HelperError::notSettable,
                       name + "'s charge limit cannot be read now, so it is not changed."};
    }
    return OpenBattery{std::move(entry), *inEffect};
}

// Writes limit and reads it back; the choices go after the thresholds.
ActionResult writeLimit(const OpenBattery& battery, Thresholds limit) {
    // The thresholds in effect must still be the ones read when the battery was opened, since the
    // order of the two writes is worked out from them.
    if (std::optional<Refusal> refused = writeThresholds(battery.entry, battery.inEffect, limit)) {
        return *refused;
    }
    std::optional<Thresholds> readBack = readThresholds(battery.entry);
    if (!readBack) {
        return Refusal{HelperError::writeFailed,
                       battery.entry.name + "'s charge limit cannot be read back."};
    }
    return *readBack;
}

// After a write that went through: saves the limit read back (the firmware's rounding
// included) where keep is true, or forgets the battery's saved limit.
ActionResult saveAfter(const HelperPaths& paths, const OpenBattery& battery, ActionResult result,
                       bool keep, Thresholds asked = off) {
    // A refusal passes straight through, so the saved file and the marker stay as they were when
    // the write failed.
    const Thresholds* readBack = std::get_if<Thresholds>(&result);
    if (readBack == nullptr) {
        return result;
    }
    std::vector<SavedLimit> limits;
    std::string error;
    // The file is rewritten whole, so the other batteries' records have to be loaded first. When
    // loading fails nothing is written, or those records would be lost.
    bool saved = loadSavedLimits(paths.stateFolder, limits, error);
    if (saved) {
        BatteryId id = readBatteryId(battery.entry);
        std::erase_if(limits, [&](const SavedLimit& limit) { return limit.id == id; });
        // QUIRK: some firmware reads back a start at or above the end, meaning "not valid";
        // what was asked is kept then.
        bool valid = readBack->start < readBack->end && readBack->end <= 100;
        // Asked for 75-80 and reading back 80-80, the battery gets 75-80 saved: parseLine drops a
        // record whose start is not below its end, so the value read back would vanish at the next
        // load. With keep false the erase above is the whole change.
        if (keep) {
            limits.push_back({id, valid ? *readBack : asked});
        }
        saved = saveSavedLimits(paths.stateFolder, limits, error);
    }
    if (!saved) {
        fprintf(stderr, "quenvor-charge-helper: %s\n", error.c_str());
        return Refusal{HelperError::writeFailed,
                       keep
                           ? "The limit is in effect, but it could not be saved for the next start."
                           : "The limit is off, but it could not be forgotten for the next start."};
    }
    // From here on --apply handles the battery again. The marker goes last, so it stays in place
    // when saving failed.
    clearFullOnceMark(paths.runtimeFolder, battery.entry.name);
    return result;
}

// For messages: 0/80 gives "80 %" and 75/80 gives "75-80 %".
std::string limitText(Thresholds limit) {
    return limit.start == 0 ? std::to_string(limit.end) + " %"
                            : std::to_string(limit.start) + "-" + std::to_string(limit.end) + " %";
}

}  // namespace

std::vector<BatteryLimitState> listLimits(const HelperPaths& paths) {
    PowerSupplyRoot root(paths.powerSupplyRoot);
    std::vector<SavedLimit> limits;
    std::string error;
    // A file that cannot be read does not stop the listing: loadSavedLimits has emptied limits, so
    // each battery is listed with saved false.
    if (!loadSavedLimits(paths.stateFolder, limits, error)) {
        fprintf(stderr, "quenvor-charge-helper: %s\n", error.c_str());
    }
    std::vector<BatteryLimitState> states;
    for (const std::string& name : root.batteryNames()) {
        std::variant<BatteryEntry, Refusal> opened = root.openBattery(name);
        const BatteryEntry* entry = std::get_if<BatteryEntry>(&opened);
        if (entry == nullptr) {
            continue;  // gone since the listing
        }
        // Starts as not settable at 0/100, which is what stays when the thresholds cannot be read.
        BatteryLimitState state{name, false, off, false};
        if (std::optional<Thresholds> inEffect = readThresholds(*entry)) {
            state.settable = true;
            state.inEffect = *inEffect;
        }
        BatteryId id = readBatteryId(*entry);
        state.saved = std::any_of(limits.begin(), limits.end(),
                                  [&](const SavedLimit& limit) { return limit.id == id; });
        states.push_back(state);
    }
    return states;
}

// The numbers are checked before the battery is opened, and saving comes last, so a refusal at an
// earlier step leaves the saved file as it was.
ActionResult setLimit(const HelperPaths& paths, const std::string& battery, std::uint32_t start,
                      std::uint32_t end) {
    if (std::optional<Refusal> refused = checkLimit(start, end)) {
        return *refused;
    }
    PowerSupplyRoot root(paths.powerSupplyRoot);
    std::variant<OpenBattery, Refusal> opened = openSettable(root, battery);
    if (Refusal* refused = std::get_if<Refusal>(&opened)) {
        return *refused;
    }
    const OpenBattery& open = std::get<OpenBattery>(opened);
    // Without a start threshold the requested start is dropped: 75/80 becomes 0/80, and that is
    // also what is saved if the value read back is not valid.
    Thresholds limit{open.entry.hasStart ? start : 0, end};
    ActionResult result = writeLimit(open, limit);
    if (std::holds_alternative<Thresholds>(result)) {
        // QUIRK: Dell's thresholds act only while charge_types is Custom (kernel 6.12).
        if (std::optional<Refusal> refused = selectChoice(open.entry, "charge_types", "Custom")) {
            return *refused;
        }
    }
    return saveAfter(paths, open, result, true, limit);
}

// Does not go through saveAfter, so the saved record survives and can be applied again later. The
// marker is what keeps --apply from doing so too early.
ActionResult chargeFullOnce(const HelperPaths& paths, const std::string& battery) {
    PowerSupplyRoot root(paths.powerSupplyRoot);
    std::variant<OpenBattery, Refusal> opened = openSettable(root, battery);
    if (Refusal* refused = std::get_if<Refusal>(&opened)) {
        return *refused;
    }
    const OpenBattery& open = std::get<OpenBattery>(opened);
    ActionResult result = writeLimit(open, off);
    if (!std::holds_alternative<Thresholds>(result)) {
        return result;
    }
    // Charging held off by other means would keep the battery where it is.
    if (currentChoice(open.entry, "charge_behaviour") != "auto") {
        // A battery without this attribute gets here too, because currentChoice is empty then;
        // selectChoice finds nothing to select and reports no refusal.
        if (std::optional<Refusal> refused = selectChoice(open.entry, "charge_behaviour", "auto")) {
            return *refused;
        }
    }
    // Other charge types, such as one the user picked elsewhere, are left alone; Custom is the one
    // setLimit selects.
    if (currentChoice(open.entry, "charge_types") == "Custom") {
        if (std::optional<Refusal> refused = selectChoice(open.entry, "charge_types", "Standard")) {
            return *refused;
        }
    }
    std::string error;
    // A missing marker is not a refusal, since the full charge is already in effect. The next
    // --apply would write the saved limit back, though, so the failure is printed.
    if (!markFullOnce(paths.runtimeFolder, battery, error)) {
        fprintf(stderr, "quenvor-charge-helper: %s\n", error.c_str());
    }
    return result;
}

ActionResult clearLimit(const HelperPaths& paths, const std::string& battery) {
    PowerSupplyRoot root(paths.powerSupplyRoot);
    std::variant<OpenBattery, Refusal> opened = openSettable(root, battery);
    if (Refusal* refused = std::get_if<Refusal>(&opened)) {
        return *refused;
    }
    const OpenBattery& open = std::get<OpenBattery>(opened);
    ActionResult result = writeLimit(open, off);
    // The charge type is changed after the thresholds went through, so a refused write leaves it
    // as it is.
    if (std::holds_alternative<Thresholds>(result) &&
        currentChoice(open.entry, "charge_types") == "Custom") {
        if (std::optional<Refusal> refused = selectChoice(open.entry, "charge_types", "Standard")) {
            return *refused;
        }
    }
    // With keep false the record is removed and the asked value, left at its default, is not used.
    return saveAfter(paths, open, result, false);
}

int applySavedLimits(const HelperPaths& paths, bool chargerUnplugged) {
    // The markers must go before the loop below, which skips every battery that still has one.
    if (chargerUnplugged) {
        clearFullOnceMarks(paths.runtimeFolder);
    }
    PowerSupplyRoot root(paths.powerSupplyRoot);
    if (root.openError() != 0) {
        fprintf(stderr, "quenvor-charge-helper: cannot read %s: %s\n",
                paths.powerSupplyRoot.c_str(), strerror(root.openError()));
        return 1;
    }
    std::vector<SavedLimit> limits;
    std::string error;
    // Unlike in listLimits this ends the run, because without the file there is nothing to apply.
    if (!loadSavedLimits(paths.stateFolder, limits, error)) {
        fprintf(stderr, "quenvor-charge-helper: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    for (const std::string& name : root.batteryNames()) {
        std::variant<BatteryEntry, Refusal> opened = root.openBattery(name);
        const BatteryEntry* entry = std::get_if<BatteryEntry>(&opened);
        // A battery that has gone, or is being charged to full once, is no error and leaves the
        // exit status alone.
        if (entry == nullptr || hasFullOnceMark(paths.runtimeFolder, name)) {
            continue;
        }
        BatteryId id = readBatteryId(*entry);
        auto saved = std::find_if(limits.begin(), limits.end(),
                                  [&](const SavedLimit& limit) { return limit.id == id; });
        // A battery with no saved limit keeps whatever thresholds it has; they are not reset to
        // 0/100.
        if (saved == limits.end()) {
            continue;
        }
        std::optional<Thresholds> inEffect = readThresholds(*entry);
        if (!inEffect) {
            fprintf(stderr,
                    "%s: the charge limit cannot be read now; the saved %s is not applied\n",
                    name.c_str(), limitText(saved->limit).c_str());
            // One battery's failure is remembered in the exit status, and the loop goes on to the
            // others.
            status = 1;
            continue;
        }
        // The entry is moved out of opened, so the entry pointer above must not be used from here
        // on; battery.entry takes its place.
        OpenBattery battery{std::move(std::get<BatteryEntry>(opened)), *inEffect};
        ActionResult result = writeLimit(battery, saved->limit);
        if (std::holds_alternative<Thresholds>(result)) {
            if (std::optional<Refusal> refused =
                    selectChoice(battery.entry, "charge_types", "Custom")) {
                result = *refused;
            }
        }
        if (const Refusal* refused = std::get_if<Refusal>(&result)) {
            fprintf(stderr, "%s: %s\n", name.c_str(), refused->message.c_str());
            status = 1;
            continue;
        }
        Thresholds readBack = std::get<Thresholds>(result);
        // A differing limit is reported without changing the exit status, because the write itself
        // went through. With 75-80 saved and 70-80 read back, the message names both.
        if (readBack == off) {
            fprintf(stderr, "%s: the firmware set the limit back to 100 %%\n", name.c_str());
        } else if (!(readBack == saved->limit)) {
            fprintf(stderr, "%s: the firmware holds the limit at %s, not at the saved %s\n",
                    name.c_str(), limitText(readBack).c_str(), limitText(saved->limit).c_str());
        }
    }
    return status;
}
