#pragma once

#include <QWidget>
#include <memory>

#include "platform/WindowSystem.h"
#include "platform/qt/FramedPlacement.h"
#include "platform/qt/TemplateControls.h"

class ChartHost;
class NativeWindowWatch;
class QComboBox;
class QEventLoop;
class QtWindowSystem;

// A top-level window built from a template (its controls: TemplateControls), placed frame
// included (FramedPlacement), whose events reach the system's window procedure as messages:
// this class is the message pump.
class TemplateWindow : public QWidget {
  public:
    // The largest width and height an X11 window can have.
    static constexpr int largestX11Window = 32767;

    // A dialog has a fixed size, no system menu unless its template asks for one, and keys:
    // Escape sends ID_CANCEL; Enter presses the focused push button, elsewhere it sends the
    // default button's command.
    TemplateWindow(QtWindowSystem& system, WindowHandle handle, const WindowTemplate& tpl,
                   WindowProcedure procedure, QWidget* owner, bool dialog);

    WindowHandle handle() const { return handle_; }
    bool isDialog() const { return dialog_; }
    bool send(const WindowMessage& message);
    // The window is gone for the system: its procedure gets no more messages.
    void detachProcedure() { procedure_ = nullptr; }

    QWidget* control(int id) const;
    ChartHost* chartHost(int id) const;
    QComboBox* combo(int id) const;

    void requestPaint();
    void setMinimumWholeSize(int width, int height);

    FramedPlacement& placement() { return *placement_; }
    const FramedPlacement& placement() const { return *placement_; }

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

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watchNativeWindow();
    void applyMinimumSize();
    void frameChanged();

    QtWindowSystem& system_;
    WindowHandle handle_;
    WindowProcedure procedure_;
    int baseX_ = 6;
    int baseY_ = 13;
    std::unique_ptr<TemplateControls> controls_;
    bool needsPaint_ = true;
    bool painting_ = false;
    QSize lastSize_;
    QSize minimumWhole_;
    bool dialog_;
    QEventLoop* modalLoop_ = nullptr;
    NativeWindowWatch* watch_ = nullptr;
    std::unique_ptr<FramedPlacement> placement_;
};
