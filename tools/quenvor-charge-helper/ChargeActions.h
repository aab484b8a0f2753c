#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "tools/quenvor-charge-helper/ArgumentValidation.h"
#include "tools/quenvor-charge-helper/SysfsThresholds.h"

// Where the helper reads and keeps things. Only its own command line sets them.
struct HelperPaths {
    std::string powerSupplyRoot = "/sys/class/power_supply";
    std::string stateFolder = "/var/lib/quenvor";  // the saved limits
    std::string runtimeFolder = "/run/quenvor";    // the "full once" markers, gone at boot
};

// One battery as GetLimits answers: whether its thresholds can be set (each one it has
// reads now), the thresholds in effect (0/100 when not settable) and whether a limit is
// saved for its ID.
struct BatteryLimitState {
    std::string name;
    bool settable = false;
    Thresholds inEffect;
    bool saved = false;
};

std::vector<BatteryLimitState> listLimits(const HelperPaths& paths);

// The thresholds in effect afterwards (read back), or why nothing was done. Each checks
// its arguments first; a refusal changes nothing.
using ActionResult = std::variant<Thresholds, Refusal>;
// Writes the limit, selects the Custom charge type where the battery offers one (the
// thresholds act only then), and saves what was read back.
ActionResult setLimit(const HelperPaths& paths, const std::string& battery, std::uint32_t start,
                      std::uint32_t end);
// 0/100 now, charging allowed, the saved limit kept: it comes back at the next boot or when
// the charger is unplugged, not at resume.
ActionResult chargeFullOnce(const HelperPaths& paths, const std::string& battery);
// 0/100 now, and the saved limit forgotten.
ActionResult clearLimit(const HelperPaths& paths, const std::string& battery);

// --apply: writes the saved limit to every battery present that has one and no "full
// once" marker (after clearing the markers when the charger was unplugged), and says on
// standard error where the firmware holds another limit than the saved one. Returns the
// exit status: nonzero only when something could not be read or written.
int applySavedLimits(const HelperPaths& paths, bool chargerUnplugged);
