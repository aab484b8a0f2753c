/*
 * Stands in for the window system without showing anything: setters store state in maps that tests
 * read back, and many calls also add a line to one shared log that shows their order. Nothing runs
 * by itself: timers are just noted, the message loop returns at once, and messages reach a
 * procedure through send or through creating, running or destroying a window. Windows, dialogs and
 * popups get handles from separate ranges starting at 0x1000, 0x2000 and 0x3000. Dialogs run to
 * their end inside runDialog, fed from scriptedCommands.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fakes/RecordingCanvas.h"
#include "platform/WindowSystem.h"

// A control of a window: dialogs reuse ids (every "Help" button is 9), so controls are
// told apart by their window too.
using ControlKey = std::pair<WindowHandle, int>;

// Windows that keep what was asked of them: timers, control states, texts, rectangles and
// combo rows, a log of every call, and what was drawn into chart controls.
class FakeWindowSystem : public WindowSystem {
  public:
    // A timer here does not fire; a test sends the timer message itself. An entry lasts until
    // killTimer removes it, and setting the same id again replaces the interval.
    std::map<ControlKey, std::uint32_t> timers;  // running, with interval
    std::map<ControlKey, bool> enabled;
    std::map<ControlKey, std::string> texts;
    std::map<ControlKey, Rect> rects;
    std::map<ControlKey, std::vector<std::string>> comboRows;
    std::map<ControlKey, int> comboSelected;
    std::map<WindowHandle, std::string> titles;
    std::map<WindowHandle, WindowProcedure> procedures;
    std::vector<RecordingCanvas::Call> drawn;  // calls of the last paintControl
    ControlKey drawnInto{noWindow, 0};         // the control that paintControl drew into
    std::map<WindowHandle, Rect> windowRects;
    Rect screen{0, 0, 1024, 768};
    std::map<WindowHandle, int> dialogResults;
    int invalidations = 0;
    // Stays -1 until postQuit, so runMessageLoop returns -1 when no quit was asked for before it.
    int quitCode = -1;
    std::vector<std::string> calls;

    // Popup windows: how each was made and by whom it is owned, its tools and what each of
    // its paints drew. createPopupWindow fails while popupFails is set.
    struct Popup {
        PopupStyle style{};
        WindowHandle owner = noWindow;
        bool layeredSet = false;
        Rgb colourKey{0, 0, 0};
        std::uint8_t alpha = 0;
        int tipMaxWidth = 0;
        std::vector<std::pair<int, Rect>> tools;                // id, rectangle, in the order added
        std::deque<std::vector<RecordingCanvas::Call>> paints;  // stable while drawn into
    };
    std::map<WindowHandle, Popup> popups;
    bool popupFails = false;
    std::map<WindowHandle, bool> visible;  // by showWindow
    WindowHandle captured = noWindow;
    Rgb windowBackground{255, 255, 255};

    WindowHandle createWindow(const WindowTemplate& tpl, WindowProcedure procedure,
                              WindowHandle) override {
        // The number counts the registered procedures, popups included: the first window gets
        // 0x1000, and with one window and one popup alive the next gets 0x1002. Unlike
        // createPopupWindow, this sends no Create message.
        const WindowHandle handle = 0x1000 + static_cast<WindowHandle>(procedures.size());
        procedures[handle] = procedure;
        calls.push_back(std::string("create ") + tpl.name);
        return handle;
    }
    void destroyWindow(WindowHandle window) override {
        // Owned windows go first, as the real window system does it.
        for (auto it = popups.begin(); it != popups.end();) {
            const WindowHandle popup = it->first;
            // The iterator moves on before the popup is destroyed, since that call runs a window
            // procedure. Entries of popups stay after destruction so a test can still inspect
            // them; the check for a procedure below tells live ones from those already gone.
            ++it;
            if (popups[popup].owner == window && procedures.count(popup) != 0) {
                destroyWindow(popup);
            }
        }
        calls.push_back("destroy");
        const auto found = procedures.find(window);
        if (found != procedures.end()) {
            const WindowProcedure procedure = found->second;
            // The procedure is taken out before Destroy is sent. A handler that destroys the same
            // window again then finds nothing registered, and Destroy arrives once. The procedure
            // was copied first because erasing ends the life of the map entry.
            procedures.erase(found);
            procedure(window, WindowMessage{MessageKind::Destroy});
        }
    }
    // Runs the dialog's Create message, then the commands of scriptedCommands, as a user
    // would click them, until the dialog ends; then its Destroy message.
    std::vector<int> scriptedCommands;
    int runDialog(const WindowTemplate& tpl, WindowProcedure procedure, WindowHandle) override {
        // Numbered by the results stored so far, so the second dialog that ends normally after the
        // first gets 0x2001. Dialogs are not entered in procedures, which means send does not
        // reach them.
        const WindowHandle handle = 0x2000 + static_cast<WindowHandle>(dialogResults.size());
        calls.push_back(std::string("dialog ") + tpl.name);
        procedure(handle, WindowMessage{MessageKind::Create});
        for (const int id : scriptedCommands) {
            // Checked before each command, so a dialog that ends itself during Create gets none,
            // and ids left after the ending one are dropped.
            if (dialogResults.count(handle) != 0) {
                break;
            }
            procedure(handle, WindowMessage{MessageKind::Command, id, NOTIFY_CLICKED});
        }
        procedure(handle, WindowMessage{MessageKind::Destroy});
        const auto found = dialogResults.find(handle);
        // -1 means that the script ran out before the dialog called endDialog.
        return found == dialogResults.end() ? -1 : found->second;
    }
    void endDialog(WindowHandle dialog, int result) override {
        // This stores the result and returns to the dialog's procedure; runDialog notices the
        // entry before its next command.
        dialogResults[dialog] = result;
        calls.push_back("endDialog " + std::to_string(result));
    }
    Rect windowRect(WindowHandle window) override { return windowRects[window]; }
    void moveWindow(WindowHandle window, int x, int y) override {
        Rect& r = windowRects[window];
        // The size is kept by moving the far edges along: {0, 0, 245, 341} moved to 182,51 becomes
        // {182, 51, 427, 392}. The new rectangle is complete before it is assigned, so the old
        // edges are still there to compute it.
        r = Rect{x, y, x + r.right - r.left, y + r.bottom - r.top};
        calls.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    // Placements to run again when a window is framed: frameWindow does so.
    std::map<WindowHandle, std::pair<WindowHandle, WindowPlacement>> placements;
    void placeAgainWhenFramed(WindowHandle window, WindowHandle reference,
                              WindowPlacement place) override {
        // One placement is kept per window; a later request replaces the earlier one.
        placements[window] = {reference, place};
    }
    // As a window manager does: the window grows by its frame around the client area.
    void frameWindow(WindowHandle window, int left, int top, int right, int bottom) {
        Rect& r = windowRects[window];
        // Grown before the placement runs, so that it sees the outer size. With a frame of 4, 20,
        // 4, 4, a window at {100, 100, 300, 200} becomes {96, 80, 304, 204}.
        r = Rect{r.left - left, r.top - top, r.right + right, r.bottom + bottom};
        const auto found = placements.find(window);
        if (found != placements.end()) {
            const auto [reference, place] = found->second;
            // The pair was copied and is erased before the call, so a placement runs once per
            // request and may ask to be run again at the next framing.
            placements.erase(found);
            place(window, reference);
        }
    }
    Rect screenRect() override { return screen; }
    void showWindow(WindowHandle window, bool show) override {
        visible[window] = show;
        calls.push_back(show ? "show" : "hide");
    }
    void raiseWindow(WindowHandle window) override {
        calls.push_back("raise " + std::to_string(window));
    }
    void setTitle(WindowHandle window, const char* title) override { titles[window] = title; }
    Rect clientRect(WindowHandle window) override {
        const auto found = popups.find(window);
        // Other windows report a fixed client area whatever windowRects holds, while a popup
        // reports the size of its style, also after a move.
        return found == popups.end()
                   ? Rect{0, 0, 609, 444}
                   : Rect{0, 0, found->second.style.width, found->second.style.height};
    }
    void setMinimumSize(WindowHandle, int width, int height) override {
        calls.push_back("minimum " + std::to_string(width) + "x" + std::to_string(height));
    }
    int runMessageLoop() override {
        calls.push_back("loop");
        return quitCode;
    }
    void postQuit(int code) override {
        quitCode = code;
        calls.push_back("quit " + std::to_string(code));
    }
    void setTimer(WindowHandle window, int timerId, std::uint32_t intervalMs) override {
        // A repeated id overwrites the interval here, but both calls appear in the log, so a
        // needless restart can be seen.
        timers[{window, timerId}] = intervalMs;
        calls.push_back("setTimer " + std::to_string(timerId) + " " + std::to_string(intervalMs));
    }
    void killTimer(WindowHandle window, int timerId) override {
        // Killing a timer that is not running does nothing to the map and is still logged.
        timers.erase({window, timerId});
        calls.push_back("killTimer " + std::to_string(timerId));
    }
    void enableControl(WindowHandle window, int controlId, bool on) override {
        enabled[{window, controlId}] = on;
        calls.push_back((on ? "enable " : "disable ") + std::to_string(controlId));
    }
    void setControlText(WindowHandle window, int controlId, const char* text) override {
        texts[{window, controlId}] = text;
    }
    std::string controlText(WindowHandle window, int controlId) override {
        // Looked up with find, so that asking does not create an empty text that a test would take
        // for a written one.
        const auto found = texts.find({window, controlId});
        return found == texts.end() ? std::string() : found->second;
    }
    Rect controlRect(WindowHandle window, int controlId) override {
        const auto found = rects.find({window, controlId});
        return found == rects.end() ? Rect{0, 0, 0, 0} : found->second;
    }
    void moveControl(WindowHandle window, int controlId, int x, int y, int width,
                     int height) override {
        // The position and size given become edges: 10, 20 with 30 by 40 is stored as {10, 20, 40,
        // 60}.
        rects[{window, controlId}] = Rect{x, y, x + width, y + height};
    }
    void addComboRow(WindowHandle window, int controlId, const char* text) override {
        comboRows[{window, controlId}].push_back(text);
    }
    void setComboSelection(WindowHandle window, int controlId, int row) override {
        comboSelected[{window, controlId}] = row;
    }
    int comboSelection(WindowHandle window, int controlId) override {
        const auto found = comboSelected.find({window, controlId});
        // -1 stands for no selection; adding rows does not select one.
        return found == comboSelected.end() ? -1 : found->second;
    }
    void invalidate(WindowHandle, bool erase) override {
        ++invalidations;
        calls.push_back(erase ? "invalidate erase" : "invalidate");
    }
    std::unique_ptr<Canvas> paintControl(WindowHandle window, int controlId) override {
        // Emptied first, so drawn holds one painting. Canvases of this method share that list, so
        // a painting should be finished before the next begins.
        drawn.clear();
        drawnInto = {window, controlId};
        return std::make_unique<RecordingCanvas>(drawn);
    }
    // 96 dots per inch is the unscaled setting, so sizes computed from it come out the same on
    // whatever machine runs the tests.
    int logicalDpiY() override { return 96; }

    struct Progress {
        int low = 0, high = 100, step = 10;  // a new progress bar's
        Rgb bar{0, 0, 0}, background{0, 0, 0};
        int position = 0;  // as last asked, not kept within the range
    };
    std::map<ControlKey, Progress> progress;
    std::map<ControlKey, std::string> buttonIcons;

    void setProgressRange(WindowHandle window, int controlId, int low, int high) override {
        // The first access creates the bar with the defaults of Progress, so setters may come in
        // whatever order and leave the other values alone.
        progress[{window, controlId}].low = low;
        progress[{window, controlId}].high = high;
    }
    void setProgressStep(WindowHandle window, int controlId, int step) override {
        progress[{window, controlId}].step = step;
    }
    void setProgressColours(WindowHandle window, int controlId, Rgb bar, Rgb background) override {
        progress[{window, controlId}].bar = bar;
        progress[{window, controlId}].background = background;
    }
    void setProgressPosition(WindowHandle window, int controlId, int position) override {
        progress[{window, controlId}].position = position;
    }
    void setButtonIcon(WindowHandle window, int controlId, const char* iconName) override {
        buttonIcons[{window, controlId}] = iconName;
    }

    // What screen readers read of a control: its name and description.
    std::map<ControlKey, std::pair<std::string, std::string>> descriptions;
    void describeControl(WindowHandle window, int controlId, const char* name,
                         const char* description) override {
        descriptions[{window, controlId}] = {name, description};
    }

    // Check marks and trackbars; a trackbar is 0 to 100 until given a range, as a new one.
    std::map<ControlKey, bool> checks;
    std::map<ControlKey, std::pair<int, int>> trackbarRanges;
    std::map<ControlKey, int> trackbarPositions;

    void setCheck(WindowHandle window, int controlId, bool checked) override {
        checks[{window, controlId}] = checked;
    }
    bool isChecked(WindowHandle window, int controlId) override {
        const auto found = checks.find({window, controlId});
        // A box that was not set counts as unchecked.
        return found != checks.end() && found->second;
    }
    void setTrackbarRange(WindowHandle window, int controlId, int minimum, int maximum) override {
        trackbarRanges[{window, controlId}] = {minimum, maximum};
        // The range is stored first because setTrackbarPosition reads it. Setting the position
        // again pulls it into the new range: 80 becomes 50 when the range shrinks to 0 to 50, and
        // an unset position, read as 0, becomes 10 for a range from 10 to 20.
        setTrackbarPosition(window, controlId, trackbarPosition(window, controlId));
    }
    void setTrackbarPosition(WindowHandle window, int controlId, int position) override {
        const auto found = trackbarRanges.find({window, controlId});
        const auto [minimum, maximum] =
            found == trackbarRanges.end() ? std::pair<int, int>{0, 100} : found->second;
        // std::clamp requires a lower bound no greater than the upper one. Taking the larger of
        // the two as the upper bound keeps that true for a reversed range: with 5 to 3, the
        // position is held at 5.
        trackbarPositions[{window, controlId}] =
            std::clamp(position, minimum, std::max(minimum, maximum));
    }
    int trackbarPosition(WindowHandle window, int controlId) override {
        const auto found = trackbarPositions.find({window, controlId});
        return found == trackbarPositions.end() ? 0 : found->second;
    }

    WindowHandle createPopupWindow(const PopupStyle& style, WindowProcedure procedure,
                                   WindowHandle owner) override {
        // Logged before the failure check, so a refused attempt shows up too.
        calls.push_back(std::string("create popup ") + style.title);
        if (popupFails) {
            return noWindow;
        }
        // destroyWindow leaves the entry in popups, so the count keeps growing and a later popup
        // gets a new handle.
        const WindowHandle handle = 0x3000 + static_cast<WindowHandle>(popups.size());
        Popup& popup = popups[handle];
        popup.style = style;
        popup.owner = owner;
        procedures[handle] = procedure;
        windowRects[handle] = Rect{style.x, style.y, style.x + style.width, style.y + style.height};
        // Sent last, when the style, owner, procedure and rectangle are in place, because the
        // handler may already ask for them through this object.
        procedure(handle, WindowMessage{MessageKind::Create});
        return handle;
    }
    void setLayeredAttributes(WindowHandle window, Rgb colourKey, std::uint8_t alpha) override {
        Popup& popup = popups[window];
        // Tells attributes that were set to black and 0 from those that were not set, since both
        // values are also the defaults.
        popup.layeredSet = true;
        popup.colourKey = colourKey;
        popup.alpha = alpha;
    }
    std::unique_ptr<Canvas> paintWindow(WindowHandle window) override {
        const auto found = popups.find(window);
        if (found == popups.end()) {
            return nullptr;
        }
        // Each paint gets a list of its own, unlike paintControl. Adding at the end of a deque
        // leaves references to its earlier elements valid, so an older canvas can still draw.
        found->second.paints.emplace_back();
        return std::make_unique<RecordingCanvas>(found->second.paints.back());
    }
    Rgb windowColour() override { return windowBackground; }
    Point clientToScreen(WindowHandle window, Point client) override {
        const Rect r = windowRects[window];
        // The client area is taken to begin at the window's upper left corner, with no frame
        // counted: client point 3,4 of a window at 100,50 is 103,54 on the screen.
        return Point{r.left + client.x, r.top + client.y};
    }
    void captureMouse(WindowHandle window) override {
        // One window holds the mouse at a time; a second capture replaces the first without
        // logging a release.
        captured = window;
        calls.push_back("capture");
    }
    void releaseMouse() override {
        captured = noWindow;
        calls.push_back("release");
    }
    void addTooltipTool(WindowHandle window, int toolId, Rect rect) override {
        popups[window].tools.emplace_back(toolId, rect);
    }
    void setTooltipMaxWidth(WindowHandle window, int pixels) override {
        popups[window].tipMaxWidth = pixels;
    }

    // The message that a window's procedure gets; false when the window is gone.
    bool send(WindowHandle window, const WindowMessage& message) {
        const auto found = procedures.find(window);
        // The comma discards the procedure's own answer, so true means that the message was
        // delivered, not that it was handled.
        return found != procedures.end() && (found->second(window, message), true);
    }
};
