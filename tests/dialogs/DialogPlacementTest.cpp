/*
 * Checks how a dialog is placed over the main window, first as plain arithmetic on rectangles and
 * a screen size, then through the window fake. The fake tests set both rectangles before centring
 * and read the dialog's rectangle afterwards, including once after a frame has been added.
 */
#include "dialogs/DialogPlacement.h"

#include "support/EngineTest.h"

namespace {

// Each axis starts at the reference edge plus half the size difference: 100 + (400 - 200) / 2 =
// 200. A negative result becomes 0; one reaching past the screen becomes screen minus size, 1024 -
// 200 = 824. Only one correction applies, so a dialog 1200 wide may end at -176. For odd
// differences -7 / 2 gives -3, hence 497.
TEST(DialogPlacement, CentresAndClampsEachAxis) {
    struct Case {
        const char* situation;
        Rect dialog;
        Rect reference;
        Position expected;
    };
    const Rect dialog{0, 0, 200, 100};
    const Case cases[] = {
        {"centred", dialog, {100, 100, 500, 400}, {200, 200}},
        {"off_the_left_and_top", dialog, {-300, -200, 100, 100}, {0, 0}},
        {"near_the_right_and_bottom", dialog, {900, 700, 1100, 800}, {824, 668}},
        {"smaller_main_window", dialog, {400, 300, 500, 350}, {350, 275}},
        {"odd_differences_truncate_toward_zero", dialog, {500, 300, 693, 393}, {497, 297}},
        {"wider_than_the_screen", {0, 0, 1200, 100}, {700, 100, 2100, 400}, {-176, 200}},
        {"wider_and_left", {0, 0, 1200, 100}, {100, 100, 500, 400}, {0, 200}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centredPosition(c.dialog, c.reference, 1024, 768), c.expected) << c.situation;
    }
}

class DialogPlacementTest : public EngineTest {};

TEST_F(DialogPlacementTest, MovesTheDialogOnTheScreen) {
    const WindowHandle dialog = 0x2000;
    windows.windowRects[dialog] = Rect{0, 0, 200, 100};
    windows.windowRects[window] = Rect{100, 100, 500, 400};
    centreOnMainWindow(dialog, window);
    const Rect moved = windows.windowRects[dialog];
    // Right and bottom move along with left and top, so the size stays 200 by 100.
    EXPECT_EQ((std::vector<int>{moved.left, moved.top, moved.right, moved.bottom}),
              (std::vector<int>{200, 200, 400, 300}));
}

// A window manager frames the dialog only after it is shown: it is then centred again,
// frame to frame.
TEST_F(DialogPlacementTest, CentresTheDialogAgainOnceItIsFramed) {
    const WindowHandle dialog = 0x2000;
    windows.windowRects[dialog] = Rect{0, 0, 200, 100};
    windows.windowRects[window] = Rect{100, 100, 500, 400};
    centreOnMainWindow(dialog, window);
    windows.frameWindow(dialog, 1, 20, 1, 5);
    // The frame makes the dialog 202 by 125, so left is 100 + 198 / 2 = 199 and top is 100 + 175 /
    // 2 = 187, truncated.
    const Rect framed = windows.windowRects[dialog];
    EXPECT_EQ((std::vector<int>{framed.left, framed.top, framed.right, framed.bottom}),
              (std::vector<int>{199, 187, 401, 312}));
}

}  // namespace
