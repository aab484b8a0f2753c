/*
 * Lays out the main window as constant data: readings and buttons in a column on the left, the
 * chart on the right. The value fields hold what the window shows before code fills them, such as
 * "N/A", "0" or "Stopped", and code finds them by the ids of MainWindowIds.h. Labels that stay as
 * they are get the id unaddressed. The group box must enclose the five battery readings: it runs
 * from y 24 to 105, and the last of them, the total time, ends at 89 + 11 = 100.
 */
#include "resources/MainWindowTemplate.h"

#include "resources/MainWindowIds.h"

namespace {

using K = ControlKind;

// In template order; positions and sizes in dialog units.
constexpr ControlTemplate controls[] = {
    {ID_COMPARISON, K::DropDownList, "", 76, 155, 35, 49},
    {ID_START, K::DefaultPushButton, "Start", 6, 176, 50, 14},
    {ID_STOP, K::PushButton, "Stop", 60, 176, 50, 14},
    {ID_VIEW_LOG, K::PushButton, "View Log", 6, 193, 50, 14},
    {ID_CLEAR, K::PushButton, "Clear", 60, 193, 50, 14},
    {ID_BATTERY_INFO, K::PushButton, "Battery Info", 6, 210, 50, 14},
    {ID_ABOUT, K::PushButton, "About", 60, 210, 50, 14},
    {ID_SYSTEM_INFO, K::PushButton, "System Info", 6, 228, 50, 14},
    {ID_CONFIGURATION, K::PushButton, "Configuration", 59, 228, 50, 14},
    {ID_HELP, K::PushButton, "Help", 6, 245, 50, 14},
    {ID_EXIT, K::PushButton, "Exit", 59, 244, 50, 14},
    {ID_CHART, K::ChartHost, "", 119, 7, 280, 259},
    {unaddressed, K::RightLabel, "Power source", 25, 33, 46, 11},
    {ID_POWER_SOURCE, K::ValueField, "N/A", 76, 33, 35, 11},
    {unaddressed, K::RightLabel, "Battery Status", 19, 47, 52, 11},
    {ID_BATTERY_STATUS, K::ValueField, "N/A", 76, 47, 35, 11},
    {unaddressed, K::RightLabel, "% Life left", 27, 61, 44, 11},
    {ID_LIFE_PERCENT, K::ValueField, "N/A", 76, 61, 35, 11},
    {unaddressed, K::RightLabel, "Time Remaining", 12, 75, 59, 11},
    {unaddressed, K::RightLabel, "Total Time", 27, 89, 44, 11},
    {ID_TIME_REMAINING, K::ValueField, "N/A", 76, 75, 35, 11},
    {ID_TOTAL_TIME, K::ValueField, "N/A", 76, 89, 35, 11},
    {ID_SAMPLE_COUNT, K::ValueField, "0", 76, 109, 35, 11},
    {unaddressed, K::RightLabel, "Status", 46, 7, 25, 11},
    {unaddressed, K::RightLabel, "Num samples", 15, 109, 55, 11},
    {ID_RUN_STATE, K::ValueField, "Stopped", 76, 7, 35, 11},
    {ID_RUN_TIME, K::ValueField, "", 76, 126, 35, 11},
    {ID_RUN_TIME_LABEL, K::RightLabel, "Run time (H:M:S)", 6, 126, 63, 11},
    {unaddressed, K::Icon, "QUENVOR", 5, 2, 20, 20},
    {ID_DISCHARGE_RATE, K::ValueField, "N/A", 75, 142, 35, 11},
    {ID_DISCHARGE_RATE_LABEL, K::RightLabel, "Discharge Rate", 16, 142, 51, 11},
    {.id = ID_COMPARISON_LABEL,
     .kind = K::RightLabel,
     .text = "Comparison Rate",
     .x = 10,
     .y = 156,
     .width = 58,
     .height = 11,
     .labelFor = ID_COMPARISON},
    {unaddressed, K::Bitmap, "105", 6, 143, 3, 6},
    {unaddressed, K::Bitmap, "104", 6, 158, 3, 6},
    {ID_DETAILS_GROUP, K::GroupBox, "Battery details", 6, 24, 109, 81},
};

// Many entries share unaddressed, so the check has to let it repeat while it rejects a named id
// used twice.
static_assert(idsAreUnique(controls), "two controls of QUENVOR share an id");

}  // namespace

// The chart keeps a margin of 7 units to the right and bottom edges: 119 + 280 = 399 of 406, and 7
// + 259 = 266 of 273. A change of the window's size needs the same change in the chart's.
// systemMenu is not named here and so keeps its default.
const WindowTemplate mainWindowTemplate = {
    .name = "QUENVOR",
    .caption = "Battery Monitor",
    .fontFace = "MS Sans Serif",
    .fontPoints = 8,
    .x = 0,
    .y = 0,
    .width = 406,
    .height = 273,
    .resizable = true,
    .controls = controls,
};
