#include "mini/MiniMonitor.h"

#include "mini/MiniBars.h"
#include "mini/MiniMonitorState.h"
#include "mini/MiniTipText.h"
#include "monitor/MonitorState.h"
#include "monitor/RunControl.h"
#include "platform/MessageBox.h"
#include "platform/OsVersion.h"
#include "platform/Ports.h"
#include "storage/Settings.h"

namespace {

constexpr Rgb seeThrough{255, 255, 255};
constexpr int tipMaxWidth = 200;
constexpr int toolRight = 118;
constexpr int toolHeight = 15;

// One tool per slot that reports its status now; they stay as they are while the window
// is open, even when the bars move.
void addTools(WindowHandle window) {
    if (!monitorState.runSlotSet) {
        return;
    }
    const BatterySlotSet& set = *monitorState.runSlotSet;
    int k = 0;
    for (int slot = 0; slot < BatterySlotSet::slotCount; ++slot) {
        if (set.statusValid[slot]) {
            const int top = miniToolTop(k++);
            ports.windowSystem->addTooltipTool(window, slot,
                                               Rect{0, top, toolRight, top + toolHeight});
        }
    }
}

// The stored position on the screen: a top-left corner past the right or bottom edge is
// pulled back by the window's size, one left of or above the screen goes to its edge. The
// result is stored again.
void clampStoredPosition(const Rect& screen, int height) {
    SettingsRecord& record = settings.record;
    if (record.miniX >= screen.right) {
        record.miniX = screen.right - miniWidth;
    } else if (record.miniX < screen.left) {
        record.miniX = screen.left;
    }
    if (record.miniY >= screen.bottom) {
        record.miniY = screen.bottom - height;
    } else if (record.miniY < screen.top) {
        record.miniY = screen.top;
    }
}

}  // namespace

void openMiniMonitor(WindowHandle owner) {
    if (!monitorState.runSlotSet) {
        ports.messageBoxes->show(owner,
                                 "Quenvor must be running before switching to mini Quenvor..\n"
                                 "Please click \"Start\" or run Quenvor with the command line "
                                 "parameter /r before using this feature",
                                 "Quenvor not running", MessageButtons::Ok, MessageIcon::None);
        return;
    }
    const std::int32_t batteries = monitorState.runSlotSet->batteryCount;
    if (batteries < 1) {
        ports.messageBoxes->show(owner,
                                 "No batteries have been detected, cannot switch to mini Quenvor",
                                 "No batteries detected", MessageButtons::Ok, MessageIcon::None);
        return;
    }
    // The window port needs no class of its own: the procedure comes with the window.
    const bool layered = ports.osVersion->read().platformId == PLATFORM_WIN32_NT;
    const bool topmost = settings.record.miniAlwaysOnTop == 1;
    const int height = miniRowHeight * batteries;
    clampStoredPosition(ports.windowSystem->screenRect(), height);
    const WindowHandle window = ports.windowSystem->createPopupWindow(
        PopupStyle{"Quenvor", settings.record.miniX, settings.record.miniY, miniWidth, height,
                   topmost, layered},
        miniWindowProc, owner);
    if (window == noWindow) {
        return;  // the main window stays, so the program stays in reach
    }
    if (layered) {
        ports.windowSystem->setLayeredAttributes(
            window, seeThrough, static_cast<std::uint8_t>(settings.record.miniAlpha & 0xFF));
    }
    ports.windowSystem->showWindow(owner, false);
    ports.windowSystem->showWindow(window, true);
}

bool miniWindowProc(WindowHandle window, const WindowMessage& message) {
    WindowSystem& windows = *ports.windowSystem;
    switch (message.kind) {
        case MessageKind::Create:
            miniWindow = window;
            paintMiniBars();
            addTools(window);
            windows.setTimer(window, TIMER_MINI, miniTimerMs);
            return true;
        case MessageKind::Destroy:
            windows.killTimer(window, TIMER_MINI);
            windows.showWindow(mainWindow, true);
            miniWindow = noWindow;
            dragActive = 0;  // a capture ends with its window
            return true;
        case MessageKind::Paint:
            paintMiniBars();
            return false;
        case MessageKind::Timer:
            dispatchTimer(window, message.id);
            return true;
        case MessageKind::TooltipText:
            buildMiniTipText(message.id);
            windows.setTooltipMaxWidth(window, tipMaxWidth);  // lines break where the text says
            if (message.tipText != nullptr) {
                *message.tipText = miniTipText;
            }
            return false;
        case MessageKind::LeftButtonDown: {
            const Point screen = windows.clientToScreen(window, Point{message.x, message.y});
            const Rect frame = windows.windowRect(window);
            dragOffset = Point{screen.x - frame.left, screen.y - frame.top};
            dragActive = 1;
            windows.captureMouse(window);
            return false;
        }
        case MessageKind::MouseMove:
            if (dragActive == 1) {
                // Anywhere, off the screen too: no clamping while dragging.
                const Point screen = windows.clientToScreen(window, Point{message.x, message.y});
                windows.moveWindow(window, screen.x - dragOffset.x, screen.y - dragOffset.y);
            }
            return false;
        case MessageKind::LeftButtonUp:
            windows.releaseMouse();
            dragActive = 0;
            return false;
        case MessageKind::DoubleClick: {
            // Only this stores the position; dragging does not.
            const Rect frame = windows.windowRect(window);
            settings.record.miniX = frame.left;
            settings.record.miniY = frame.top;
            windows.destroyWindow(window);
            return false;
        }
        default:
            return false;
    }
}

void repaintMiniMonitor(WindowHandle) {
    paintMiniBars();
}
