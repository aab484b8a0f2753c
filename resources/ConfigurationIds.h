/*
 * Names the numbers by which code reaches the configuration dialog's controls; the template
 * repeats them as literals, so a number changed here must be changed there too.
 */
#pragma once

#include "platform/ControlId.h"
#include "resources/HelpButtonId.h"

// The control ids of the configuration dialog's template "OPTIONS"
// (resources/ConfigurationTemplate.cpp).
inline constexpr ControlId ID_SAMPLE_TIME{1010};
// 1048, 1049 and 1051 to 1053 also name controls of the system power dialog, which is allowed
// because an id has to be unique only within its own template.
inline constexpr ControlId ID_FLASH_THRESHOLD{1051};
inline constexpr ControlId ID_START_SAMPLING{1052};
inline constexpr ControlId ID_START_MINI{1053};
inline constexpr ControlId ID_AUTO_LOG{1033};
inline constexpr ControlId ID_ALWAYS_ON_TOP{1038};
inline constexpr ControlId ID_PLAY_SOUND{1039};
inline constexpr ControlId ID_SOUND_LEVEL{1041};
inline constexpr ControlId ID_SOUND_FILE{1042};
inline constexpr ControlId ID_BROWSE{1043};
inline constexpr ControlId ID_TRANSPARENCY{1034};
inline constexpr ControlId ID_TRANSPARENCY_LABEL{1046};
inline constexpr ControlId ID_LEVEL_LABEL{1048};
inline constexpr ControlId ID_SOUND_FILE_LABEL{1049};
