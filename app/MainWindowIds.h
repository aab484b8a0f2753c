#pragma once

// Control ids of the main window.
inline constexpr int ID_START = 1007;
inline constexpr int ID_STOP = 1008;
inline constexpr int ID_CHART = 1009;
inline constexpr int ID_CLEAR = 1012;
inline constexpr int ID_RUN_TIME = 1014;
