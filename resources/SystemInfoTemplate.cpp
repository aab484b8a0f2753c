/*
 * Lays out the system power dialog as two columns of label and value pairs above an OK and a Help
 * button. Code fills the values through the ids of SystemInfoIds, while the labels are
 * unaddressed. The labels' right edges line up at 90 and 285 (18 + 72 and 225 + 60), with the
 * fields at 93 and 288. Fields follow each other every 17 units from y 13. The left column is full
 * at 98, since the next row would start at 115 and run into the buttons at 116; the right column
 * still has its row at 98 free.
 */
#include "resources/SystemInfoTemplate.h"

#include "platform/WindowSystem.h"
#include "resources/SystemInfoIds.h"

namespace {

using namespace SystemInfoIds;
using K = ControlKind;

// Right-aligned labels ending 3 units before their value fields; the fields start empty.
// A label does not name its field (labelFor), which would make a screen reader read an
// empty field as the label's text.
constexpr ControlTemplate controls[] = {
    {unaddressed, K::RightLabel, "Processor Max Mhz", 18, 13, 72, 12},
    {ID_MAX_MHZ, K::ValueField, "", 93, 13, 43, 12},
    {unaddressed, K::RightLabel, "Processor Current Mhz", 7, 30, 83, 12},
    {ID_CURRENT_MHZ, K::ValueField, "", 93, 30, 43, 12},
    {unaddressed, K::RightLabel, "UPS present", 43, 46, 47, 12},
    {ID_UPS, K::ValueField, "", 93, 47, 43, 12},
    {unaddressed, K::RightLabel, "Processor throttling", 2, 64, 88, 12},
    {ID_THROTTLE, K::ValueField, "", 93, 64, 43, 12},
    {unaddressed, K::RightLabel, "Processor min throttle", 7, 81, 83, 12},
    {ID_MIN_THROTTLE, K::ValueField, "", 93, 81, 43, 12},
    {unaddressed, K::RightLabel, "Processor max throttle", 10, 98, 80, 12},
    {ID_MAX_THROTTLE, K::ValueField, "", 93, 98, 43, 12},
    {unaddressed, K::RightLabel, "Thermal zones", 225, 13, 60, 12},
    {ID_THERMAL, K::ValueField, "", 288, 13, 43, 12},
    {unaddressed, K::RightLabel, "Video display dimming", 210, 30, 75, 12},
    {ID_VIDEO_DIM, K::ValueField, "", 288, 30, 43, 12},
    {unaddressed, K::RightLabel, "APM BIOS power management", 176, 47, 109, 12},
    {ID_APM, K::ValueField, "", 288, 47, 43, 12},
    {unaddressed, K::RightLabel, "Removal of power to fixed disk devices", 151, 64, 134, 12},
    {ID_DISK_SPIN_DOWN, K::ValueField, "", 288, 64, 43, 12},
    {unaddressed, K::RightLabel, "Fan throttle tolerance %", 202, 81, 83, 12},
    {ID_FAN_TOLERANCE, K::ValueField, "", 288, 81, 43, 12},
    {ID_OK, K::DefaultPushButton, "OK", 116, 116, 50, 14},
    {ID_HELP, K::PushButton, "Help", 175, 116, 50, 14},
};

// An id of SystemInfoIds given to two fields by mistake stops the build here.
static_assert(idsAreUnique(controls), "two controls of SYSINFO share an id");

}  // namespace

// Opened at 0,0 of its owner's client area.
const WindowTemplate systemInfoTemplate = {
    .name = "SYSINFO",
    .caption = "System Power Information",
    .fontFace = "MS Sans Serif",
    .fontPoints = 8,
    .x = 0,
    .y = 0,
    .width = 342,
    .height = 137,
    .controls = controls,
    .systemMenu = true,
};
