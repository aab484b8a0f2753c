/*
 * Describes the configuration dialog as constant data: a table of controls, and a window record
 * that refers to it. In a table row, true after the four measures makes the control start
 * disabled, and a number after that names the control a label belongs to, as "Level %" does with
 * 1041. The ids are plain numbers here and have to match ConfigurationIds.h.
 */
#include "resources/ConfigurationTemplate.h"

namespace {

using K = ControlKind;

// In template (tab) order; positions and sizes in dialog units. The alarm's controls and
// the trackbar start disabled, and so does "Start mini Quenvor when run".
constexpr ControlTemplate controls[] = {
    {1010, K::Edit, "", 109, 7, 35, 12},
    {1051, K::NumberEdit, "", 109, 23, 35, 12},
    {1052, K::CheckBox, "Start sampling when run", 7, 44, 91, 11},
    {1053, K::CheckBox, "Start mini Quenvor when run", 103, 43, 118, 14, true},
    {1033, K::CheckBox, "Auto logging   ", 7, 60, 68, 10},
    {1038, K::CheckBox, "Mini Quenvor Always on Top", 7, 76, 157, 11},
    {1039, K::CheckBox, "Play sound when battery below certain level", 7, 95, 164, 10},
    {1041, K::NumberEdit, "", 63, 111, 31, 12, true},
    {1042, K::Edit, "", 63, 127, 106, 12, true},
    {1043, K::PushButton, "Browse", 177, 127, 48, 14, true},
    {1034, K::Trackbar, "", 23, 153, 163, 17, true},
    {1, K::DefaultPushButton, "OK", 35, 182, 50, 14},
    {2, K::PushButton, "Cancel", 96, 182, 50, 14},
    {9, K::PushButton, "Help", 157, 182, 50, 14},
    {1046, K::Label, "Transparency", 7, 143, 220, 11, false, 1034},
    {-1, K::Label, "100%", 190, 156, 19, 11},
    {-1, K::Label, "0%", 7, 156, 13, 11},
    {1048, K::Label, "Level %", 19, 111, 31, 10, true, 1041},
    {1049, K::Label, "Sound File", 19, 127, 38, 11, true, 1042},
    {-1, K::RightLabel, "Sample time (sec)", 42, 9, 60, 12, false, 1010},
    {-1, K::RightLabel, "Low battery % flash threshold", 7, 23, 95, 12, false, 1051},
};

// Four labels carry -1, so the check has to let that id repeat.
static_assert(idsAreUnique(controls), "two controls of OPTIONS share an id");

}  // namespace

// The values go by position: 241 by 203 units at 0,0, not resizable, and with a system menu.
const WindowTemplate configurationTemplate = {
    "OPTIONS", "Quenvor Configuration", "MS Sans Serif", 8, 0, 0, 241, 203, false, controls, true,
};
