#include "resources/MainWindowTemplate.h"

namespace {

using K = ControlKind;

// In template order; positions and sizes in dialog units.
constexpr ControlTemplate controls[] = {
    {1021, K::DropDownList, "", 76, 155, 35, 49},
    {1007, K::DefaultPushButton, "Start", 6, 176, 50, 14},
    {1008, K::PushButton, "Stop", 60, 176, 50, 14},
    {1016, K::PushButton, "View Log", 6, 193, 50, 14},
    {1012, K::PushButton, "Clear", 60, 193, 50, 14},
    {1023, K::PushButton, "Battery Info", 6, 210, 50, 14},
    {1022, K::PushButton, "About", 60, 210, 50, 14},
    {1001, K::PushButton, "System Info", 6, 228, 50, 14},
    {1045, K::PushButton, "Configuration", 59, 228, 50, 14},
    {9, K::PushButton, "Help", 6, 245, 50, 14},
    {1000, K::PushButton, "Exit", 59, 244, 50, 14},
    {1009, K::ChartHost, "", 119, 7, 280, 259},
    {-1, K::RightLabel, "Power source", 25, 33, 46, 11},
    {1002, K::ValueField, "N/A", 76, 33, 35, 11},
    {-1, K::RightLabel, "Battery Status", 19, 47, 52, 11},
    {1003, K::ValueField, "N/A", 76, 47, 35, 11},
    {-1, K::RightLabel, "% Life left", 27, 61, 44, 11},
    {1004, K::ValueField, "N/A", 76, 61, 35, 11},
    {-1, K::RightLabel, "Time Remaining", 12, 75, 59, 11},
    {-1, K::RightLabel, "Total Time", 27, 89, 44, 11},
    {1005, K::ValueField, "N/A", 76, 75, 35, 11},
    {1006, K::ValueField, "N/A", 76, 89, 35, 11},
    {1011, K::ValueField, "0", 76, 109, 35, 11},
    {-1, K::RightLabel, "Status", 46, 7, 25, 11},
    {-1, K::RightLabel, "Num samples", 15, 109, 55, 11},
    {1013, K::ValueField, "Stopped", 76, 7, 35, 11},
    {1014, K::ValueField, "", 76, 126, 35, 11},
    {1015, K::RightLabel, "Run time (H:M:S)", 6, 126, 63, 11},
    {-1, K::Icon, "QUENVOR", 5, 2, 20, 20},
    {1017, K::ValueField, "N/A", 75, 142, 35, 11},
    {1018, K::RightLabel, "Discharge Rate", 16, 142, 51, 11},
    {1020, K::RightLabel, "Comparison Rate", 10, 156, 58, 11, false, 1021},
    {-1, K::Bitmap, "105", 6, 143, 3, 6},
    {-1, K::Bitmap, "104", 6, 158, 3, 6},
    {1032, K::GroupBox, "Battery details", 6, 24, 109, 81},
};

static_assert(idsAreUnique(controls), "two controls of QUENVOR share an id");

}  // namespace

const WindowTemplate mainWindowTemplate = {
    "QUENVOR", "Battery Monitor", "MS Sans Serif", 8, 0, 0, 406, 273, true, controls,
};
