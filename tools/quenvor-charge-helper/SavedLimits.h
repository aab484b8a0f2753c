#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/quenvor-charge-helper/SysfsThresholds.h"

// The limit saved for one battery, by the pack's unique ID (so a pack moved to another bay
// or name keeps its limit, and another pack in the same bay does not take it).
struct SavedLimit {
    BatteryId id;
    Thresholds limit;
    bool operator==(const SavedLimit&) const = default;
};

// The saved limits as read, and a message for each line that was skipped.
struct SavedLimitsText {
    std::vector<SavedLimit> limits;
    std::vector<std::string> skipped;
};

SavedLimitsText parseSavedLimits(std::string_view text);
std::string formatSavedLimits(const std::vector<SavedLimit>& limits);

// <folder>/charge-limits. Loading prints each skipped line's message on standard error; a
// missing file holds no limits. Both give false with a message in error when the file or
// its folder cannot be read or written; saving writes the whole file to a temporary one,
// syncs it and renames it over the old, so a crash leaves the old or the new file whole.
bool loadSavedLimits(const std::string& folder, std::vector<SavedLimit>& limits,
                     std::string& error);
bool saveSavedLimits(const std::string& folder, const std::vector<SavedLimit>& limits,
                     std::string& error);

// "Charge to full once" markers, one empty file per battery name in the runtime folder
// (/run/quenvor, emptied at every boot): while a battery has one, --apply leaves it at
// 0/100. Unplugging the charger clears them all.
bool markFullOnce(const std::string& runtimeFolder, const std::string& battery, std::string& error);
bool hasFullOnceMark(const std::string& runtimeFolder, const std::string& battery);
void clearFullOnceMark(const std::string& runtimeFolder, const std::string& battery);
void clearFullOnceMarks(const std::string& runtimeFolder);
