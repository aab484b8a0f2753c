#include "resources/SystemInfoTemplate.h"

namespace {

using K = ControlKind;

// Right-aligned labels ending 3 units before their value fields; the fields start empty.
// A label does not name its field (labelFor), which would make a screen reader read an
// empty field as the label's text.
constexpr ControlTemplate controls[] = {
    {-1, K::RightLabel, "Processor Max Mhz", 18, 13, 72, 12},
    {1048, K::ValueField, "", 93, 13, 43, 12},
    {-1, K::RightLabel, "Processor Current Mhz", 7, 30, 83, 12},
    {1049, K::ValueField, "", 93, 30, 43, 12},
    {-1, K::RightLabel, "UPS present", 43, 46, 47, 12},
    {1050, K::ValueField, "", 93, 47, 43, 12},
    {-1, K::RightLabel, "Processor throttling", 2, 64, 88, 12},
    {1052, K::ValueField, "", 93, 64, 43, 12},
    {-1, K::RightLabel, "Processor min throttle", 7, 81, 83, 12},
    {1053, K::ValueField, "", 93, 81, 43, 12},
    {-1, K::RightLabel, "Processor max throttle", 10, 98, 80, 12},
    {1054, K::ValueField, "", 93, 98, 43, 12},
    {-1, K::RightLabel, "Thermal zones", 225, 13, 60, 12},
    {1051, K::ValueField, "", 288, 13, 43, 12},
    {-1, K::RightLabel, "Video display dimming", 210, 30, 75, 12},
    {1055, K::ValueField, "", 288, 30, 43, 12},
    {-1, K::RightLabel, "APM BIOS power management", 176, 47, 109, 12},
    {1056, K::ValueField, "", 288, 47, 43, 12},
    {-1, K::RightLabel, "Removal of power to fixed disk devices", 151, 64, 134, 12},
    {1057, K::ValueField, "", 288, 64, 43, 12},
    {-1, K::RightLabel, "Fan throttle tolerance %", 202, 81, 83, 12},
    {1058, K::ValueField, "", 288, 81, 43, 12},
    {1, K::DefaultPushButton, "OK", 116, 116, 50, 14},
    {9, K::PushButton, "Help", 175, 116, 50, 14},
};

static_assert(idsAreUnique(controls), "two controls of SYSINFO share an id");

}  // namespace

// Opened at 0,0 of its owner's client area.
const WindowTemplate systemInfoTemplate = {
    "SYSINFO", "System Power Information", "MS Sans Serif", 8, 0, 0, 342, 137, false, controls,
    true,
};
