/*
 * Numbers the main window's controls, so that code which fills, enables, moves or measures a
 * control and runCommand, which receives its clicks, refer to the same one.
 */
#pragma once

// Control ids of the main window.
inline constexpr int ID_HELP = 9;
// The values may have gaps but must differ, or two controls would answer to one number.
inline constexpr int ID_EXIT = 1000;
inline constexpr int ID_SYSTEM_INFO = 1001;
inline constexpr int ID_POWER_SOURCE = 1002;
inline constexpr int ID_BATTERY_STATUS = 1003;
inline constexpr int ID_LIFE_PERCENT = 1004;
inline constexpr int ID_TIME_REMAINING = 1005;
inline constexpr int ID_TOTAL_TIME = 1006;
inline constexpr int ID_START = 1007;
inline constexpr int ID_STOP = 1008;
inline constexpr int ID_CHART = 1009;
inline constexpr int ID_SAMPLE_COUNT = 1011;
inline constexpr int ID_CLEAR = 1012;
inline constexpr int ID_RUN_STATE = 1013;
inline constexpr int ID_RUN_TIME = 1014;
inline constexpr int ID_VIEW_LOG = 1016;
inline constexpr int ID_DISCHARGE_RATE = 1017;
// Used in both directions: rows are added under this id, and the selection change comes back with
// it.
inline constexpr int ID_COMPARISON = 1021;
inline constexpr int ID_ABOUT = 1022;
inline constexpr int ID_BATTERY_INFO = 1023;
inline constexpr int ID_DETAILS_GROUP = 1032;
inline constexpr int ID_CONFIGURATION = 1045;
