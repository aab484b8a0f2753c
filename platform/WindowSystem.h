#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Canvas.h"
#include "platform/WindowHandle.h"
#include "platform/WindowTemplate.h"

// What reaches a window's procedure.
enum class MessageKind {
    Create,       // the window and its controls exist (a dialog: about to be shown)
    Size,         // width, height: the new client size
    Paint,        // the window was invalidated
    Command,      // id: the control; notification: 0 clicked, 1 selection changed, 2 edited
    Timer,        // id: the timer
    DoubleClick,  // the left button, on the window or a control that passes mouse input on
    Close,        // the user asks to close; unhandled, the window is destroyed
    Destroy,      // the window is going away
    // A popup window's mouse, in client pixels x, y (negative left of or above the window
    // while the mouse is captured).
    LeftButtonDown,
    MouseMove,
    LeftButtonUp,
    // id: a tooltip tool whose tip is about to show; the procedure points *tipText at the
    // tip's UTF-8 text, which stays valid after it returns (left null, no tip shows).
    TooltipText,
};

// The commands of a dialog's Enter and Escape keys.
inline constexpr ControlId ID_OK{1};
inline constexpr ControlId ID_CANCEL{2};

inline constexpr int NOTIFY_CLICKED = 0;
inline constexpr int NOTIFY_SELECTION_CHANGED = 1;
inline constexpr int NOTIFY_TEXT_CHANGED = 2;  // the user changed an edit's text

struct WindowMessage {
    MessageKind kind;
    int id = 0;
    int notification = 0;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    const char** tipText = nullptr;
};

// A window's procedure; returns true when it handled the message, so that the default
// action (for Close: destroying the window) is skipped.
using WindowProcedure = bool (*)(WindowHandle window, const WindowMessage& message);

struct Rect {
    int left, top, right, bottom;
};

// A borderless window placed in screen pixels, without a taskbar entry of its own.
struct PopupStyle {
    const char* title;
    int x, y, width, height;  // screen pixels; the whole window is client area
    bool topmost;             // stays above all other windows
    bool layered;             // may be given an opacity and a see-through colour
};

// Moves window to where it belongs beside reference, from the windowRect of both.
using WindowPlacement = void (*)(WindowHandle window, WindowHandle reference);

// Windows and their controls, addressed by window handle and control id.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // A hidden window built from a template; its messages go to procedure.
    virtual WindowHandle createWindow(const WindowTemplate& tpl, WindowProcedure procedure,
                                      WindowHandle owner) = 0;
    virtual void destroyWindow(WindowHandle window) = 0;

    // A modal dialog built from a template: its Create message comes before it is shown,
    // Escape sends ID_CANCEL and Enter the default button's command; returns the result
    // given to endDialog. Timers of other windows keep firing meanwhile.
    virtual int runDialog(const WindowTemplate& tpl, WindowProcedure procedure,
                          WindowHandle owner) = 0;
    virtual void endDialog(WindowHandle dialog, int result) = 0;
    virtual void showWindow(WindowHandle window, bool visible) = 0;
    // Brings a shown window above the others and gives it the keyboard focus.
    virtual void raiseWindow(WindowHandle window) = 0;
    virtual void setTitle(WindowHandle window, const char* title) = 0;
    virtual Rect clientRect(WindowHandle window) = 0;
    // The whole window, frame included, in screen pixels.
    virtual Rect windowRect(WindowHandle window) = 0;
    // Moves the whole window: its frame's top left corner goes to x, y.
    virtual void moveWindow(WindowHandle window, int x, int y) = 0;
    // A window manager frames a window only some time after it is shown, and windowRect
    // holds the frame only from then on. Runs place (window, reference) once when the frame
    // arrives or changes, so that a placement made before it is made again with the whole
    // window. A window that gets no frame never runs it.
    virtual void placeAgainWhenFramed(WindowHandle window, WindowHandle reference,
                                      WindowPlacement place) = 0;
    // The screen's size in pixels (right and bottom; left and top are 0).
    virtual Rect screenRect() = 0;
    // The smallest size the user may drag the whole window to, frame included.
    virtual void setMinimumSize(WindowHandle window, int width, int height) = 0;

    // Runs the message loop until quit is posted; returns the quit code.
    virtual int runMessageLoop() = 0;
    virtual void postQuit(int code) = 0;

    // Timers arrive at the window's procedure as timer messages with their id, also while a
    // modal dialog or message box is open. Setting a timer that exists restarts it.
    virtual void setTimer(WindowHandle window, int timerId, std::uint32_t intervalMs) = 0;
    virtual void killTimer(WindowHandle window, int timerId) = 0;

    virtual void enableControl(WindowHandle window, int controlId, bool enabled) = 0;
    virtual void setControlText(WindowHandle window, int controlId, const char* text) = 0;
    virtual std::string controlText(WindowHandle window, int controlId) = 0;
    // A control's rectangle in its window's client coordinates.
    virtual Rect controlRect(WindowHandle window, int controlId) = 0;
    // Moves a control without painting it again.
    virtual void moveControl(WindowHandle window, int controlId, int x, int y, int width,
                             int height) = 0;

    virtual void addComboRow(WindowHandle window, int controlId, const char* text) = 0;
    virtual void setComboSelection(WindowHandle window, int controlId, int row) = 0;
    virtual int comboSelection(WindowHandle window, int controlId) = 0;  // -1 none

    // Asks for the whole client area to be painted again, erasing the background first
    // when erase is set.
    virtual void invalidate(WindowHandle window, bool erase) = 0;

    // Drawing into a chart host control's picture; destroying the canvas shows it.
    virtual std::unique_ptr<Canvas> paintControl(WindowHandle window, int controlId) = 0;

    // Dots per inch of the screen, vertically.
    virtual int logicalDpiY() = 0;

    // Edits are read and written with controlText and setControlText; only the user's
    // changes send a command (NOTIFY_TEXT_CHANGED).
    // Check boxes: setting a check mark sends no command; a user's click does.
    virtual void setCheck(WindowHandle window, int controlId, bool checked) = 0;
    virtual bool isChecked(WindowHandle window, int controlId) = 0;

    // Trackbars: positions from minimum to maximum, a position outside them set to the
    // nearer end. Moving the thumb sends no command.
    virtual void setTrackbarRange(WindowHandle window, int controlId, int minimum, int maximum) = 0;
    virtual void setTrackbarPosition(WindowHandle window, int controlId, int position) = 0;
    virtual int trackbarPosition(WindowHandle window, int controlId) = 0;

    // A hidden popup window owned by owner: it never outlives its owner, whose destruction
    // destroys it first. Its procedure gets Create before this returns, then the mouse
    // messages and the tooltip requests of its tools. noWindow when it cannot be made.
    virtual WindowHandle createPopupWindow(const PopupStyle& style, WindowProcedure procedure,
                                           WindowHandle owner) = 0;
    // A layered window's opacity (0 invisible to 255 opaque) and its see-through colour:
    // only pixels of another colour belong to the window's shape. Where the display has no
    // compositor the opacity has no effect.
    virtual void setLayeredAttributes(WindowHandle window, Rgb colourKey, std::uint8_t alpha) = 0;
    // Drawing into an off-screen picture of a popup window's whole client area; destroying
    // the canvas shows it in one step. Null for other windows.
    virtual std::unique_ptr<Canvas> paintWindow(WindowHandle window) = 0;
    // The background colour of a window's client area, which a layered window's white
    // see-through colour matches: white, whatever the desktop's theme.
    virtual Rgb windowColour() = 0;
    virtual Point clientToScreen(WindowHandle window, Point client) = 0;
    // Every mouse message goes to window, wherever the mouse is, until releaseMouse.
    virtual void captureMouse(WindowHandle window) = 0;
    virtual void releaseMouse() = 0;
    // A tooltip tool over rect (client pixels, right and bottom excluded) of a popup window:
    // when the mouse rests there, the window gets a TooltipText message with toolId.
    virtual void addTooltipTool(WindowHandle window, int toolId, Rect rect) = 0;
    // The tips of window's tools keep the line breaks of their texts, and lines wider than
    // pixels are broken at blanks too.
    virtual void setTooltipMaxWidth(WindowHandle window, int pixels) = 0;

    // A progress bar's range of positions (low to high) and the step it advances by.
    virtual void setProgressRange(WindowHandle window, int controlId, int low, int high) = 0;
    virtual void setProgressStep(WindowHandle window, int controlId, int step) = 0;
    virtual void setProgressColours(WindowHandle window, int controlId, Rgb bar,
                                    Rgb background) = 0;
    // Its position, kept within the range.
    virtual void setProgressPosition(WindowHandle window, int controlId, int position) = 0;
    // An icon button's picture: the icon resource's name.
    virtual void setButtonIcon(WindowHandle window, int controlId, const char* iconName) = 0;

    // What a screen reader reads of a control that shows a picture: its name and a
    // description of what the picture shows.
    virtual void describeControl(WindowHandle window, int controlId, const char* name,
                                 const char* description) = 0;
};
