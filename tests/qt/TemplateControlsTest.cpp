// The window port builds each kind of control from its template row: a row that says the
// control starts disabled gives a disabled control, whatever its kind.

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/WindowSystem.h"
#include "platform/qt/QtWindowSystem.h"

namespace {

// Leaves every message unhandled, so only the template decides whether a control is enabled.
bool quiet(WindowHandle, const WindowMessage&) {
    return false;
}

// One test case: the kind to build, the name its test gets and a text for both of its controls.
struct Kind {
    ControlKind kind;
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* text;
};

// Every kind of control, with a text that it can show (a resource's name or number).
constexpr Kind kinds[] = {
    {ControlKind::DefaultPushButton, "DefaultPushButton", "OK"},
    {ControlKind::PushButton, "PushButton", "Start"},
    {ControlKind::Label, "Label", "Status"},
    {ControlKind::RightLabel, "RightLabel", "Status"},
    {ControlKind::CentredLabel, "CentredLabel", "Status"},
    {ControlKind::ValueField, "ValueField", "N/A"},
    {ControlKind::CentredValue, "CentredValue", "N/A"},
    {ControlKind::GroupBox, "GroupBox", "Battery details"},
    {ControlKind::DropDownList, "DropDownList", ""},
    {ControlKind::Icon, "Icon", "QUENVOR"},
    {ControlKind::Bitmap, "Bitmap", "105"},
    {ControlKind::Picture, "Picture", "106"},
    {ControlKind::Frame, "Frame", ""},
    {ControlKind::ChartHost, "ChartHost", ""},
    {ControlKind::Edit, "Edit", ""},
    {ControlKind::NumberEdit, "NumberEdit", ""},
    {ControlKind::CheckBox, "CheckBox", "Auto logging"},
    {ControlKind::Trackbar, "Trackbar", ""},
    {ControlKind::VerticalProgressBar, "VerticalProgressBar", "Charge"},
    {ControlKind::IconButton, "IconButton", "Slot1"},
};

class TemplateControlsTest : public testing::TestWithParam<Kind> {};

// Builds two controls of one kind in one window, alike except for id, position and the disabled
// flag, so a difference in state can come only from the row.
TEST_P(TemplateControlsTest, StartsDisabledExactlyWhenItsRowSaysSo) {
    constexpr ControlId enabled{1001};
    constexpr ControlId disabled{1002};
    const Kind& k = GetParam();
    // The first row leaves the flag out and so checks its default too. The rows span 4 to 18 and
    // 24 to 38 units, so they do not overlap and both fit the height of 50.
    const ControlTemplate controls[] = {
        {enabled, k.kind, k.text, 4, 4, 40, 14},
        {.id = disabled,
         .kind = k.kind,
         .text = k.text,
         .x = 4,
         .y = 24,
         .width = 40,
         .height = 14,
         .disabled = true},
    };
    const WindowTemplate window{.name = "KINDS",
                                .caption = "Kinds",
                                .fontFace = "MS Sans Serif",
                                .fontPoints = 8,
                                .x = 0,
                                .y = 0,
                                .width = 60,
                                .height = 50,
                                .controls = controls};
    QtWindowSystem windows;
    const WindowHandle handle = windows.createWindow(window, quiet, noWindow);
    ASSERT_NE(windows.control(handle, enabled), nullptr);
    ASSERT_NE(windows.control(handle, disabled), nullptr);
    // isEnabled is also false when a parent is disabled, so this shows that the disabled state
    // below belongs to the control and not to the whole window.
    EXPECT_TRUE(windows.control(handle, enabled)->isEnabled());
    EXPECT_FALSE(windows.control(handle, disabled)->isEnabled());
    windows.destroyWindow(handle);
}

// Runs the test once for each entry of kinds, so a new kind of control is covered only after it
// gets an entry there.
INSTANTIATE_TEST_SUITE_P(EveryKind, TemplateControlsTest, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<Kind>& test) {
                             return std::string(test.param.name);
                         });

}  // namespace
