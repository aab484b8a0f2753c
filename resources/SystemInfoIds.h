#pragma once

#include "platform/ControlId.h"
#include "resources/HelpButtonId.h"

// The control ids of the system power information dialog's template "SYSINFO"
// (resources/SystemInfoTemplate.cpp).
namespace SystemInfoIds {
inline constexpr ControlId ID_MAX_MHZ{1048};
inline constexpr ControlId ID_CURRENT_MHZ{1049};
inline constexpr ControlId ID_UPS{1050};
inline constexpr ControlId ID_THERMAL{1051};
inline constexpr ControlId ID_THROTTLE{1052};
inline constexpr ControlId ID_MIN_THROTTLE{1053};
inline constexpr ControlId ID_MAX_THROTTLE{1054};
inline constexpr ControlId ID_VIDEO_DIM{1055};
inline constexpr ControlId ID_APM{1056};
inline constexpr ControlId ID_DISK_SPIN_DOWN{1057};
inline constexpr ControlId ID_FAN_TOLERANCE{1058};
}  // namespace SystemInfoIds
