#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <utility>
#include <vector>

#include "platform/WindowSystem.h"

class ChartHost;
class NativeWindowWatch;
class QComboBox;
class QEventLoop;
class QLabel;
class QtWindowSystem;

// A top-level window built from a template, whose events reach the system's window
// procedure as messages.
class TemplateWindow : public QWidget {
  public:
    // The largest width and height an X11 window can have.
    static constexpr int largestX11Window = 32767;

    // A dialog has a fixed size, no system menu unless its template asks for one, and keys:
    // Escape sends ID_CANCEL, Enter the default button's command.
    TemplateWindow(QtWindowSystem& system, WindowHandle handle, const WindowTemplate& tpl,
                   WindowProcedure procedure, QWidget* owner, bool dialog);

    WindowHandle handle() const { return handle_; }
    bool send(const WindowMessage& message);
    // The window is gone for the system: its procedure gets no more messages.
    void detachProcedure() { procedure_ = nullptr; }

    QWidget* control(int id) const;
    ChartHost* chartHost(int id) const;
    QComboBox* combo(int id) const;

    void setTimer(int timerId, std::uint32_t intervalMs);
    void killTimer(int timerId);
    void requestPaint();
    void setMinimumWholeSize(int width, int height);

    // The whole window, frame included, in screen pixels; moving it places the frame.
    QRect wholeGeometry() const;
    void moveWhole(int x, int y);
    // Runs place (handle, reference) once the window manager frames the window or changes
    // its frame.
    void placeAgainWhenFramed(WindowHandle reference, WindowPlacement place);
    // Places a dialog as its template says: the whole window offset pixels from owner's
    // client origin, moved as far as needed to lie on the screen; made again once the
    // frame is known, unless the dialog's procedure has placed it itself by then.
    void placeInOwner(QWidget* owner, QPoint offset);

    // A modal dialog's loop: runs until finish.
    int runModal();
    void finish(int result);

    // Pixels for dialog units of this window's font.
    int unitsToX(int units) const { return (units * baseX_ + 2) / 4; }
    int unitsToY(int units) const { return (units * baseY_ + 4) / 8; }

  protected:
    // A window without a template and without controls, of the given kind; its size and
    // place are the subclass's.
    TemplateWindow(QtWindowSystem& system, WindowHandle handle, WindowProcedure procedure,
                   QWidget* owner, Qt::WindowFlags flags);

    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void addControl(const ControlTemplate& control);
    void widenCheckBoxesToTheirText();
    void applyMinimumSize();
    void frameChanged();
    void placeAtTemplatePosition();

    QtWindowSystem& system_;
    WindowHandle handle_;
    WindowProcedure procedure_;
    int baseX_ = 6;
    int baseY_ = 13;
    std::map<int, QWidget*> controls_;
    std::map<int, ChartHost*> chartHosts_;
    std::map<int, int> qtTimers_;  // the system's timer id -> Qt's
    bool needsPaint_ = true;
    bool painting_ = false;
    QSize lastSize_;
    QSize minimumWhole_;
    bool dialog_;
    int defaultButton_ = -1;
    QEventLoop* modalLoop_ = nullptr;
    NativeWindowWatch* watch_ = nullptr;
    WindowPlacement placement_ = nullptr;
    WindowHandle placementReference_ = noWindow;
    QPointer<QWidget> placementOwner_;
    QPoint placementOffset_;
    bool templatePlacementPending_ = false;
    std::vector<std::pair<QLabel*, int>> labelsFor_;  // static texts and the ids they name
};
