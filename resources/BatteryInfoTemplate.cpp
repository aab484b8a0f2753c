#include "resources/BatteryInfoTemplate.h"

namespace {

using K = ControlKind;

// Value rows: right-aligned labels ending at x = 81, value fields from x = 85. The two top
// labels are narrower, to stay clear of the icon. A label does not name its field
// (labelFor): a screen reader would then read an empty field as the label's text.
constexpr ControlTemplate controls[] = {
    {1030, K::GroupBox, "Battery information", 3, 3, 207, 239},
    {-1, K::Icon, "QUENVOR", 8, 14, 20, 20},
    {-1, K::RightLabel, "Status", 31, 12, 50, 10},
    {1003, K::ValueField, "", 85, 12, 81, 10},
    {-1, K::RightLabel, "Manufacturer", 31, 24, 50, 10},
    {1022, K::ValueField, "", 85, 24, 81, 10},
    {-1, K::RightLabel, "Device name", 9, 36, 72, 10},
    {1025, K::ValueField, "", 85, 36, 81, 10},
    {-1, K::RightLabel, "Serial Number", 9, 48, 72, 10},
    {1038, K::ValueField, "", 85, 48, 81, 10},
    {-1, K::RightLabel, "Unique ID", 9, 60, 72, 10},
    {1041, K::ValueField, "N/A", 85, 60, 81, 10},
    {-1, K::RightLabel, "Time remaining", 9, 72, 72, 10},
    {1039, K::ValueField, "", 85, 72, 81, 10},
    {-1, K::RightLabel, "Battery Temperature", 9, 84, 72, 10},
    {1040, K::ValueField, "", 85, 84, 81, 10},
    {-1, K::RightLabel, "Date of Manufacture", 9, 96, 72, 10},
    {1042, K::ValueField, "", 85, 96, 81, 10},
    {-1, K::RightLabel, "Type of use", 9, 108, 72, 10},
    {1043, K::ValueField, "", 85, 108, 81, 10},
    {-1, K::RightLabel, "Rechargeable", 9, 120, 72, 10},
    {1044, K::ValueField, "", 85, 120, 81, 10},
    {-1, K::RightLabel, "Chemistry", 9, 132, 72, 10},
    {1045, K::ValueField, "", 85, 132, 81, 10},
    {-1, K::RightLabel, "Design capacity", 9, 144, 72, 10},
    {1046, K::ValueField, "", 85, 144, 81, 10},
    {-1, K::RightLabel, "Full charge capacity", 9, 156, 72, 10},
    {1047, K::ValueField, "", 85, 156, 81, 10},
    {-1, K::RightLabel, "Current capacity", 9, 168, 72, 10},
    {1053, K::ValueField, "", 85, 168, 81, 10},
    {-1, K::RightLabel, "Alert levels", 9, 180, 72, 10},
    {1048, K::ValueField, "", 85, 180, 81, 10},
    {-1, K::RightLabel, "Critical Bias", 9, 192, 72, 10},
    {1049, K::ValueField, "", 85, 192, 81, 10},
    {-1, K::RightLabel, "Charge cycles", 9, 204, 72, 10},
    {1050, K::ValueField, "", 85, 204, 81, 10},
    {-1, K::RightLabel, "Voltage", 9, 216, 72, 10},
    {1051, K::ValueField, "", 85, 216, 81, 10},
    {-1, K::RightLabel, "Charge rate", 9, 228, 72, 10},
    {1052, K::ValueField, "", 85, 228, 81, 10},
    {1023, K::CentredValue, "", 177, 14, 26, 10},
    {1031, K::VerticalProgressBar, "Charge", 177, 25, 26, 212},
    {1029, K::GroupBox, "Select a battery slot", 3, 244, 207, 41},
    {1024, K::IconButton, "Slot 1", 15, 254, 39, 28},
    {1026, K::IconButton, "Slot 2", 63, 254, 39, 28},
    {1027, K::IconButton, "Slot 3", 111, 254, 39, 28},
    {1028, K::IconButton, "Slot 4", 159, 254, 39, 28},
    {8, K::DefaultPushButton, "Close", 31, 288, 45, 14},
    {10, K::DefaultPushButton, "Refresh", 84, 288, 45, 14},
    {9, K::PushButton, "Help", 137, 288, 45, 14},
};

static_assert(idsAreUnique(controls), "two controls of BatInfo share an id");

}  // namespace

const WindowTemplate batteryInfoTemplate = {
    "BatInfo", "Quenvor Battery Information", "MS Sans Serif", 8, 0, 0, 214, 309, false, controls,
    true,
};
