/*
 * Gives the main window's template and the code behind the window one shared name for each
 * control, so that a number has to change in one place only.
 */
#pragma once

#include "platform/ControlId.h"
#include "resources/HelpButtonId.h"

// The control ids of the main window's template "QUENVOR" (resources/MainWindowTemplate.cpp).
inline constexpr ControlId ID_EXIT{1000};
inline constexpr ControlId ID_SYSTEM_INFO{1001};
inline constexpr ControlId ID_POWER_SOURCE{1002};
inline constexpr ControlId ID_BATTERY_STATUS{1003};
inline constexpr ControlId ID_LIFE_PERCENT{1004};
inline constexpr ControlId ID_TIME_REMAINING{1005};
inline constexpr ControlId ID_TOTAL_TIME{1006};
inline constexpr ControlId ID_START{1007};
inline constexpr ControlId ID_STOP{1008};
inline constexpr ControlId ID_CHART{1009};
// 1010 is left out of this series; the configuration dialog uses it for its sample time.
inline constexpr ControlId ID_SAMPLE_COUNT{1011};
inline constexpr ControlId ID_CLEAR{1012};
inline constexpr ControlId ID_RUN_STATE{1013};
inline constexpr ControlId ID_RUN_TIME{1014};
// This label has an id, as do those for the discharge and comparison rates; the window's other
// right-aligned labels are unaddressed and cannot be reached by an id of their own.
inline constexpr ControlId ID_RUN_TIME_LABEL{1015};
inline constexpr ControlId ID_VIEW_LOG{1016};
inline constexpr ControlId ID_DISCHARGE_RATE{1017};
inline constexpr ControlId ID_DISCHARGE_RATE_LABEL{1018};
inline constexpr ControlId ID_COMPARISON_LABEL{1020};
inline constexpr ControlId ID_COMPARISON{1021};
inline constexpr ControlId ID_ABOUT{1022};
inline constexpr ControlId ID_BATTERY_INFO{1023};
inline constexpr ControlId ID_DETAILS_GROUP{1032};
inline constexpr ControlId ID_CONFIGURATION{1045};
