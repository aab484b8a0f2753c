#pragma once

#include <string>

// The desktop's autostart entry that starts the program in the panel at login:
// "com.vantorel.quenvor.desktop" in the "autostart" folder of the user's configuration
// folder (empty when the user has none).
std::string autostartEntryPath();

// Whether a desktop session reads the entry at login: it reads the autostart folder of
// the user's own configuration folder (~/.config). A configuration folder that
// XDG_CONFIG_HOME moves elsewhere (a test's, `make run`'s build/run/config) is read by no
// session, so an entry written there would never start anything.
bool autostartEntryIsRead();

// The entry's bytes. Exec starts the program that is running: by its name when it is the
// one found on PATH, else by its absolute path. Icon names the installed icon when this
// program is the installed one found on PATH, is the installed icon's path when the
// program has one beside it (../share/icons/hicolor) but is not on PATH, and is left out
// when the program is not installed (a build folder).
std::string autostartEntryText();

// Writes or removes the entry; false (the reason in the file system's last error text)
// when that fails.
bool writeAutostartEntry();
bool removeAutostartEntry();
