/*
 * Lays out the battery information dialog as constant data: a table of controls, checked for
 * shared ids when it is compiled, and the window template that takes it in. The value fields start
 * empty, except for the unique ID, which shows N/A until something else is set. Fields that change
 * are reached through the ids of BatteryInfoIds, while the labels and the icon are marked
 * unaddressed. Positions are fixed numbers that depend on one another, so moving one row means
 * checking its neighbours and the frames.
 */
#include "resources/BatteryInfoTemplate.h"

#include "resources/BatteryInfoIds.h"

namespace {

using namespace BatteryInfoIds;
using K = ControlKind;

// Value rows: right-aligned labels ending at x = 81, value fields from x = 85. The two top
// labels are narrower, to stay clear of the icon. A label does not name its field
// (labelFor): a screen reader would then read an empty field as the label's text.
constexpr ControlTemplate controls[] = {
    {ID_INFO_GROUP, K::GroupBox, "Battery information", 3, 3, 207, 239},
    {unaddressed, K::Icon, "QUENVOR", 8, 14, 20, 20},
    {unaddressed, K::RightLabel, "Status", 31, 12, 50, 10},
    {ID_STATUS, K::ValueField, "", 85, 12, 81, 10},
    {unaddressed, K::RightLabel, "Manufacturer", 31, 24, 50, 10},
    {ID_MANUFACTURER, K::ValueField, "", 85, 24, 81, 10},
    {unaddressed, K::RightLabel, "Device name", 9, 36, 72, 10},
    {ID_DEVICE_NAME, K::ValueField, "", 85, 36, 81, 10},
    {unaddressed, K::RightLabel, "Serial Number", 9, 48, 72, 10},
    {ID_SERIAL_NUMBER, K::ValueField, "", 85, 48, 81, 10},
    {unaddressed, K::RightLabel, "Unique ID", 9, 60, 72, 10},
    {ID_UNIQUE_ID, K::ValueField, "N/A", 85, 60, 81, 10},
    {unaddressed, K::RightLabel, "Time remaining", 9, 72, 72, 10},
    {ID_TIME_REMAINING, K::ValueField, "", 85, 72, 81, 10},
    {unaddressed, K::RightLabel, "Battery Temperature", 9, 84, 72, 10},
    {ID_TEMPERATURE, K::ValueField, "", 85, 84, 81, 10},
    {unaddressed, K::RightLabel, "Date of Manufacture", 9, 96, 72, 10},
    {ID_MANUFACTURE_DATE, K::ValueField, "", 85, 96, 81, 10},
    {unaddressed, K::RightLabel, "Type of use", 9, 108, 72, 10},
    {ID_TYPE_OF_USE, K::ValueField, "", 85, 108, 81, 10},
    {unaddressed, K::RightLabel, "Rechargeable", 9, 120, 72, 10},
    {ID_RECHARGEABLE, K::ValueField, "", 85, 120, 81, 10},
    {unaddressed, K::RightLabel, "Chemistry", 9, 132, 72, 10},
    {ID_CHEMISTRY, K::ValueField, "", 85, 132, 81, 10},
    {unaddressed, K::RightLabel, "Design capacity", 9, 144, 72, 10},
    {ID_DESIGN_CAPACITY, K::ValueField, "", 85, 144, 81, 10},
    {unaddressed, K::RightLabel, "Full charge capacity", 9, 156, 72, 10},
    {ID_FULL_CAPACITY, K::ValueField, "", 85, 156, 81, 10},
    {unaddressed, K::RightLabel, "Current capacity", 9, 168, 72, 10},
    {ID_CURRENT_CAPACITY, K::ValueField, "", 85, 168, 81, 10},
    {unaddressed, K::RightLabel, "Alert levels", 9, 180, 72, 10},
    {ID_ALERT_LEVELS, K::ValueField, "", 85, 180, 81, 10},
    {unaddressed, K::RightLabel, "Critical Bias", 9, 192, 72, 10},
    {ID_CRITICAL_BIAS, K::ValueField, "", 85, 192, 81, 10},
    {unaddressed, K::RightLabel, "Charge cycles", 9, 204, 72, 10},
    {ID_CYCLE_COUNT, K::ValueField, "", 85, 204, 81, 10},
    {unaddressed, K::RightLabel, "Voltage", 9, 216, 72, 10},
    {ID_VOLTAGE, K::ValueField, "", 85, 216, 81, 10},
    {unaddressed, K::RightLabel, "Charge rate", 9, 228, 72, 10},
    {ID_RATE, K::ValueField, "", 85, 228, 81, 10},
    {ID_PERCENT, K::CentredValue, "", 177, 14, 26, 10},
    {ID_CHARGE_BAR, K::VerticalProgressBar, "Charge", 177, 25, 26, 212},
    {ID_SLOT_GROUP, K::GroupBox, "Select a battery slot", 3, 244, 207, 41},
    {ID_SLOT_1, K::IconButton, "Slot 1", 15, 254, 39, 28},
    {ID_SLOT_2, K::IconButton, "Slot 2", 63, 254, 39, 28},
    {ID_SLOT_3, K::IconButton, "Slot 3", 111, 254, 39, 28},
    {ID_SLOT_4, K::IconButton, "Slot 4", 159, 254, 39, 28},
    {ID_CLOSE, K::DefaultPushButton, "Close", 31, 288, 45, 14},
    {ID_REFRESH, K::DefaultPushButton, "Refresh", 84, 288, 45, 14},
    {ID_HELP, K::PushButton, "Help", 137, 288, 45, 14},
};

// Two controls with one id could not be told apart when a value is set, so a repeated id stops the
// build. The rows marked unaddressed share their mark and are no clash.
static_assert(idsAreUnique(controls), "two controls of BatInfo share an id");

}  // namespace

// The size follows from the table. The 19 value rows stand 12 apart, from y = 12 to 228, and the
// last ends at 238 inside a frame that ends at 3 + 239 = 242; the slot frame starts at 244 and the
// buttons end at 288 + 14 = 302 of 309. One more row therefore needs 12 more in the first frame
// and in the height, and moves the slots and buttons down by as much.
const WindowTemplate batteryInfoTemplate = {
    .name = "BatInfo",
    .caption = "Quenvor Battery Information",
    .fontFace = "MS Sans Serif",
    .fontPoints = 8,
    .x = 0,
    .y = 0,
    .width = 214,
    .height = 309,
    .controls = controls,
    .systemMenu = true,
};
