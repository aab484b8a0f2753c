#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QWindow;

// Watches a top-level widget's native window for what the window system tells it and Qt
// widgets do not pass on: a part of the window was uncovered (exposed), and the window
// manager framed the window or changed its frame. A window manager adds the frame only
// some time after the window is shown, so whatever depends on it waits for this.
class NativeWindowWatch : public QObject {
  public:
    NativeWindowWatch(QWidget& window, std::function<void()> uncovered,
                      std::function<void()> frameChanged);

    // The frame's width on each side as last seen (none before the window manager's).
    QMargins frame() const { return frame_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void checkFrame();

    QWidget& window_;
    QPointer<QWindow> native_;
    std::function<void()> uncovered_;
    std::function<void()> frameChanged_;
    QMargins frame_;
};
