#pragma once

#include <cstdint>
#include <span>

#include "platform/ControlId.h"

// A window or dialog described as data: positions and sizes in dialog units, which the
// window port converts with the template font's average character width / 4 and its
// height / 8.
enum class ControlKind {
    DefaultPushButton,
    PushButton,
    Label,         // static text, left-aligned
    RightLabel,    // static text, right-aligned
    CentredLabel,  // static text, centred
    ValueField,    // static text, left-aligned, sunken edge
    CentredValue,  // static text, centred, sunken edge
    GroupBox,
    DropDownList,  // a combo box that only selects from its rows
    Icon,          // text: the icon resource's name
    Bitmap,        // text: the bitmap resource's number
    Picture,       // a framed bitmap; text: the bitmap resource's number
    Frame,         // an etched frame
    ChartHost,     // an etched frame whose picture the system's code draws
    Edit,          // a bordered one-line edit that scrolls its text sideways
    NumberEdit,    // an Edit into which the user can type digits only
    CheckBox,      // a check box that changes its own check mark when clicked
    Trackbar,      // a horizontal slider without tick marks
    // A segmented bar filling upwards; the system's code sets its range, colours, position.
    VerticalProgressBar,
    // A push button showing an icon, with a sunken edge; text: its name for screen readers.
    IconButton,
};

struct ControlTemplate {
    ControlId id;  // unaddressed for controls that are never addressed
    ControlKind kind;
    const char* text;
    int x, y, width, height;
    bool disabled = false;             // starts disabled
    ControlId labelFor = unaddressed;  // a static text: the control it names (screen readers)
};

struct WindowTemplate {
    const char* name;
    const char* caption;
    const char* fontFace;
    int fontPoints;
    int x, y, width, height;
    bool resizable = false;
    std::span<const ControlTemplate> controls;
    bool systemMenu = false;  // a dialog: a close box in its caption, which sends ID_CANCEL
};

// True when no two addressed controls of a template share an id.
constexpr bool idsAreUnique(std::span<const ControlTemplate> controls) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            if (controls[i].id != unaddressed && controls[i].id == controls[j].id) {
                return false;
            }
        }
    }
    return true;
}
