/*
 * Lets the program drive Qt widgets through plain handles instead of Qt types. A window is named
 * by its WindowHandle, which windows_ ties to a TemplateWindow, and a control by that handle plus
 * its id in the template. User actions travel the other way, as commands to the WindowProcedure
 * given when the window was created. Qt's own types come out only through the accessors that end
 * the public part.
 */
#pragma once

#include <QIcon>
#include <map>
#include <optional>
#include <set>

#include "platform/WindowSystem.h"
#include "platform/qt/WindowTimers.h"

class PopupWindow;
class QWidget;
class TemplateWindow;

// The window port on Qt 6 Widgets. Needs a QApplication.
class QtWindowSystem : public WindowSystem {
  public:
    QtWindowSystem();
    ~QtWindowSystem() override;

    WindowHandle createWindow(const WindowTemplate& tpl, WindowProcedure procedure,
                              WindowHandle owner) override;
    void destroyWindow(WindowHandle window) override;
    int runDialog(const WindowTemplate& tpl, WindowProcedure procedure,
                  WindowHandle owner) override;
    void endDialog(WindowHandle dialog, int result) override;
    void showWindow(WindowHandle window, bool visible) override;
    void raiseWindow(WindowHandle window) override;
    void setTitle(WindowHandle window, const char* title) override;
    Rect clientRect(WindowHandle window) override;
    Rect windowRect(WindowHandle window) override;
    void moveWindow(WindowHandle window, int x, int y) override;
    void placeAgainWhenFramed(WindowHandle window, WindowHandle reference,
                              WindowPlacement place) override;
    Rect screenRect() override;
    void setMinimumSize(WindowHandle window, int width, int height) override;
    int runMessageLoop() override;
    void postQuit(int code) override;
    void setTimer(WindowHandle window, int timerId, std::uint32_t intervalMs) override;
    void killTimer(WindowHandle window, int timerId) override;
    // TemplateControls keeps one id map for a window, so controlId has meaning only together with
    // its window. A repeated id finds the control added last, and a control whose id is -1 is not
    // in the map.
    void enableControl(WindowHandle window, int controlId, bool enabled) override;
    void setControlText(WindowHandle window, int controlId, const char* text) override;
    std::string controlText(WindowHandle window, int controlId) override;
    Rect controlRect(WindowHandle window, int controlId) override;
    void moveControl(WindowHandle window, int controlId, int x, int y, int width,
                     int height) override;
    void addComboRow(WindowHandle window, int controlId, const char* text) override;
    // Drop-down lists report through QComboBox::activated, which setCurrentIndex does not emit, so
    // a row chosen that way sends no NOTIFY_SELECTION_CHANGED.
    void setComboSelection(WindowHandle window, int controlId, int row) override;
    int comboSelection(WindowHandle window, int controlId) override;
    void invalidate(WindowHandle window, bool erase) override;
    std::unique_ptr<Canvas> paintControl(WindowHandle window, int controlId) override;
    int logicalDpiY() override;
    void setCheck(WindowHandle window, int controlId, bool checked) override;
    bool isChecked(WindowHandle window, int controlId) override;
    // Trackbars start at 0 to 100 with a page step of 20. QSlider::setRange leaves the page step
    // alone, so a range of 0 to 50 would need 10 to keep it a fifth.
    void setTrackbarRange(WindowHandle window, int controlId, int minimum, int maximum) override;
    void setTrackbarPosition(WindowHandle window, int controlId, int position) override;
    int trackbarPosition(WindowHandle window, int controlId) override;
    WindowHandle createPopupWindow(const PopupStyle& style, WindowProcedure procedure,
                                   WindowHandle owner) override;
    void setLayeredAttributes(WindowHandle window, Rgb colourKey, std::uint8_t alpha) override;
    std::unique_ptr<Canvas> paintWindow(WindowHandle window) override;
    Rgb windowColour() override;
    Point clientToScreen(WindowHandle window, Point client) override;
    void captureMouse(WindowHandle window) override;
    void releaseMouse() override;
    void addTooltipTool(WindowHandle window, int toolId, Rect rect) override;
    void setTooltipMaxWidth(WindowHandle window, int pixels) override;
    // When low equals high the bar draws no blocks, as SegmentedProgressBar::blocks must not
    // divide by an empty span.
    void setProgressRange(WindowHandle window, int controlId, int low, int high) override;
    void setProgressStep(WindowHandle window, int controlId, int step) override;
    void setProgressColours(WindowHandle window, int controlId, Rgb bar, Rgb background) override;
    // With an inner area 20 wide and 100 high, position 50 of 0 to 100 fills 50 pixels. Blocks are
    // 13 high and start at 0, 15, 30 and 45, so four are drawn, the last reaching past 50.
    void setProgressPosition(WindowHandle window, int controlId, int position) override;
    void setButtonIcon(WindowHandle window, int controlId, const char* iconName) override;
    void describeControl(WindowHandle window, int controlId, const char* name,
                         const char* description) override;

    // The Qt side, for the other Qt ports and for tests.
    TemplateWindow* window(WindowHandle handle) const;
    QWidget* widget(WindowHandle handle) const;
    QWidget* control(WindowHandle handle, int controlId) const;
    PopupWindow* popup(WindowHandle handle) const;
    const QIcon& productIcon() const { return icon_; }

  private:
    // Plain pointers: erasing an entry does not delete its window.
    std::map<WindowHandle, TemplateWindow*> windows_;
    WindowTimers timers_;
    WindowHandle next_ = 1;
    QIcon icon_;
    bool inLoop_ = false;
    // Optional, so that an exit code of 0 stays distinct from no code at all.
    std::optional<int> quitCode_;
    std::set<WindowHandle> destroying_;  // not shown again while their owned windows go
};
