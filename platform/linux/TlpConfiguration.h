#pragma once

#include <string>
#include <vector>

// TLP's configuration as TLP reads it: "KEY=value" lines, the value in optional double or
// single quotes, `#` starting a comment line; the files in the order given, a later one's
// key overriding an earlier one's. Whether the settings that result give any battery a
// charge threshold (START_CHARGE_THRESH_* or STOP_CHARGE_THRESH_* with a value).
bool tlpTextsSetChargeThresholds(const std::vector<std::string>& texts);

// The same for the files of this machine: the drop-ins in dropInFolder ("*.conf", in name
// order), then mainFile, which TLP reads last. Files that cannot be read count as empty.
bool tlpSetsChargeThresholds(const std::string& mainFile = "/etc/tlp.conf",
                             const std::string& dropInFolder = "/etc/tlp.d");
