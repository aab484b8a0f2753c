#pragma once

#include "platform/WindowHandle.h"
#include "platform/WindowSystem.h"

// The controls of the configuration dialog.
inline constexpr int ID_SAMPLE_TIME = 1010;
inline constexpr int ID_FLASH_THRESHOLD = 1051;
inline constexpr int ID_START_SAMPLING = 1052;
inline constexpr int ID_START_MINI = 1053;
inline constexpr int ID_AUTO_LOG = 1033;
inline constexpr int ID_ALWAYS_ON_TOP = 1038;
inline constexpr int ID_PLAY_SOUND = 1039;
inline constexpr int ID_SOUND_LEVEL = 1041;
inline constexpr int ID_SOUND_FILE = 1042;
inline constexpr int ID_BROWSE = 1043;
inline constexpr int ID_TRANSPARENCY = 1034;
inline constexpr int ID_TRANSPARENCY_LABEL = 1046;
inline constexpr int ID_LEVEL_LABEL = 1048;
inline constexpr int ID_SOUND_FILE_LABEL = 1049;
inline constexpr int ID_CONFIGURATION_HELP = 9;

// The configuration dialog's procedure: opening reloads the settings file and fills the
// controls; "OK" checks the entries, stores them all at once and saves the file; "Cancel",
// Escape and the close box end it with nothing stored.
bool configurationDialogProc(WindowHandle dialog, const WindowMessage& message);
