/*
 * Turns window rectangles into a top-left position and moves the dialog there. centreOnMainWindow
 * gathers the current rectangles, leaves the arithmetic to centredPosition, which touches no
 * window, and passes itself on as the function for the later repeat.
 */
#include "dialogs/DialogPlacement.h"

#include "platform/Ports.h"

Position centredPosition(const Rect& dialog, const Rect& reference, int screenWidth,
                         int screenHeight) {
    const int width = dialog.right - dialog.left;
    const int height = dialog.bottom - dialog.top;
    const int referenceWidth = reference.right - reference.left;
    const int referenceHeight = reference.bottom - reference.top;
    // Integer division truncates toward zero: -7 / 2 is -3.
    int x = reference.left + (referenceWidth - width) / 2;
    if (x < 0) {
        x = 0;
    } else if (x + width > screenWidth) {
        // A dialog 900 wide at x = 100 on a screen 800 wide goes to -100.
        x = screenWidth - width;
    }
    int y = reference.top + (referenceHeight - height) / 2;
    if (y < 0) {
        y = 0;
    } else if (y + height > screenHeight) {
        y = screenHeight - height;
    }
    return {x, y};
}

void centreOnMainWindow(WindowHandle dialog, WindowHandle reference) {
    WindowSystem& windows = *ports.windowSystem;
    // Its right and bottom edges serve as width and height below, which holds for a screen
    // rectangle that starts at 0, 0.
    const Rect screen = windows.screenRect();
    const Position position = centredPosition(
        windows.windowRect(dialog), windows.windowRect(reference), screen.right, screen.bottom);
    windows.moveWindow(dialog, position.x, position.y);
    // A window manager adds the dialog's frame only after it is shown: centre it again then.
    windows.placeAgainWhenFramed(dialog, reference, centreOnMainWindow);
}
