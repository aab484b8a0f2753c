/*
 * Gives the battery information dialog's controls fixed numbers at compile time, so that its
 * template and the code that fills it can name the same control.
 */
#pragma once

#include "platform/ControlId.h"
#include "resources/HelpButtonId.h"

// The control ids of the battery information dialog's template "BatInfo"
// (resources/BatteryInfoTemplate.cpp); in a namespace of their own, as some names are
// the main window's too.
namespace BatteryInfoIds {
// Numbers need to differ only within one dialog: 1039 and 1050 also occur in the about box, for
// other controls.
inline constexpr ControlId ID_CLOSE{8};
inline constexpr ControlId ID_REFRESH{10};
inline constexpr ControlId ID_STATUS{1003};
inline constexpr ControlId ID_MANUFACTURER{1022};
inline constexpr ControlId ID_PERCENT{1023};
// The slot ids are not consecutive, as 1025 is the device name. ID_SLOT_1 + 1 would therefore
// reach the wrong control; slots 2 to 4 have to be named one by one.
inline constexpr ControlId ID_SLOT_1{1024};
inline constexpr ControlId ID_DEVICE_NAME{1025};
inline constexpr ControlId ID_SLOT_2{1026};
inline constexpr ControlId ID_SLOT_3{1027};
inline constexpr ControlId ID_SLOT_4{1028};
inline constexpr ControlId ID_SLOT_GROUP{1029};
inline constexpr ControlId ID_INFO_GROUP{1030};
inline constexpr ControlId ID_CHARGE_BAR{1031};
inline constexpr ControlId ID_SERIAL_NUMBER{1038};
inline constexpr ControlId ID_TIME_REMAINING{1039};
inline constexpr ControlId ID_TEMPERATURE{1040};
inline constexpr ControlId ID_UNIQUE_ID{1041};
inline constexpr ControlId ID_MANUFACTURE_DATE{1042};
inline constexpr ControlId ID_TYPE_OF_USE{1043};
inline constexpr ControlId ID_RECHARGEABLE{1044};
inline constexpr ControlId ID_CHEMISTRY{1045};
inline constexpr ControlId ID_DESIGN_CAPACITY{1046};
inline constexpr ControlId ID_FULL_CAPACITY{1047};
inline constexpr ControlId ID_ALERT_LEVELS{1048};
inline constexpr ControlId ID_CRITICAL_BIAS{1049};
inline constexpr ControlId ID_CYCLE_COUNT{1050};
inline constexpr ControlId ID_VOLTAGE{1051};
inline constexpr ControlId ID_RATE{1052};
inline constexpr ControlId ID_CURRENT_CAPACITY{1053};
}  // namespace BatteryInfoIds
