#include "platform/qt/NativeWindowWatch.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

NativeWindowWatch::NativeWindowWatch(QWidget& window, std::function<void()> uncovered,
                                     std::function<void()> frameChanged)
    : QObject(&window),
      window_(window),
      uncovered_(std::move(uncovered)),
      frameChanged_(std::move(frameChanged)) {
    window_.installEventFilter(this);
}

// The native window exists from the first show on and may be made anew later (a change of
// window flags): follow the current one.
void NativeWindowWatch::follow() {
    QWindow* native = window_.windowHandle();
    if (native == native_) {
        return;
    }
    if (native_ != nullptr) {
        native_->removeEventFilter(this);
    }
    native_ = native;
    if (native_ != nullptr) {
        native_->installEventFilter(this);
    }
}

void NativeWindowWatch::checkFrame() {
    if (native_ == nullptr) {
        return;
    }
    // The native window's margins are read afresh; the widget's own frame geometry is only
    // brought up to date by a move or resize, and framing need not cause either.
    const QMargins frame = native_->frameMargins();
    if (frame != frame_) {
        frame_ = frame;
        frameChanged_();
    }
}

bool NativeWindowWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Show:
                follow();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                checkFrame();
                break;
            default:
                break;
        }
    } else if (watched == native_ && event->type() == QEvent::Expose) {
        // An expose also comes when the window manager maps the framed window.
        checkFrame();
        if (native_->isExposed()) {
            uncovered_();
        }
    }
    return QObject::eventFilter(watched, event);
}
