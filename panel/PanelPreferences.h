#pragma once

#include <map>
#include <string>

#include "platform/ChargeLimits.h"

// The panel icon's own preferences, kept apart from the settings record in "quenvor.conf"
// beside the settings file: one "key=value" line each ("true" or "false"). Lines of keys
// this program does not know are kept as they are when the file is written again.
struct PanelPreferences {
    bool startAtLogin = false;           // "start-at-login": an autostart entry exists
    bool keepRunningWhenClosed = false;  // "keep-running-when-closed": the close box hides
    bool blinkIcon = false;              // "blink-icon": the fill blinks below the flash level
    bool showPercentage = false;         // "show-percentage": the percent on the icon
    // "charge-limit-NAME=START-END" (percent): the limit last set on the battery NAME through
    // this program, as it took effect; none for a battery whose limit is off.
    std::map<std::string, ChargeLimit> chargeLimits;
};

extern PanelPreferences panelPreferences;

// "quenvor.conf" in the program's folder of the user's configuration folder; empty when the
// user has none.
std::string panelPreferencesPath();

// Reads the file over panelPreferences: keys that are missing or hold another value keep
// what they had. False when the file cannot be read (a missing one included).
bool loadPanelPreferences();

// Replaces the file with panelPreferences and the lines of other keys it held. False when
// it cannot be written, the reason in the file system's last error text.
bool savePanelPreferences();

// The file's text for the preferences, with the lines of other keys from earlier (the
// whole earlier text; empty for none).
std::string panelPreferencesText(const PanelPreferences& preferences, const std::string& earlier);

// Reads the text's lines over preferences.
void readPanelPreferences(const std::string& text, PanelPreferences& preferences);
