#pragma once

#include <string>

// The desktop's autostart entry that starts the program in the panel at login:
// "com.vantorel.quenvor.desktop" in the "autostart" folder of the user's configuration
// folder (empty when the user has none).
std::string autostartEntryPath();

// The entry's bytes.
std::string autostartEntryText();

// Writes or removes the entry; false (the reason in the file system's last error text)
// when that fails.
bool writeAutostartEntry();
bool removeAutostartEntry();
