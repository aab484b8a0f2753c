/*
 * Converts positions of the whole framed window into the client geometry that Qt sets, with the
 * margins the watch last saw. A placement made before the frame is known can be repeated: either a
 * callback or the template position waits for frameChanged(). Each change of frame uses up at most
 * one of them, the callback first.
 */
#include "platform/qt/FramedPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <utility>

#include "platform/qt/NativeWindowWatch.h"

FramedPlacement::FramedPlacement(QWidget& window, const NativeWindowWatch& watch)
    : window_(window), watch_(watch) {}

QRect FramedPlacement::wholeGeometry() const {
    return window_.geometry().marginsAdded(watch_.frame());
}

void FramedPlacement::moveWhole(int x, int y) {
    if (window_.windowHandle() == nullptr) {
        window_.move(x, y);  // before its native window exists Qt places the frame itself
        return;
    }
    const QMargins frame = watch_.frame();
    // setGeometry() takes the client area: with a frame of 4 pixels left and 24 on top, a whole
    // window at 100, 100 has its client at 104, 124.
    window_.setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), window_.size()));
}

void FramedPlacement::placeAgainWhenFramed(std::function<void()> place) {
    templatePlacementPending_ = false;  // the procedure's own placement takes over
    again_ = std::move(place);
}

void FramedPlacement::frameChanged() {
    if (again_) {
        // Emptied before the call, so that place can register a placement for the next change.
        const std::function<void()> place = std::exchange(again_, nullptr);
        place();
    } else if (std::exchange(templatePlacementPending_, false)) {
        placeAtTemplatePosition();
    }
}

void FramedPlacement::placeInOwner(QWidget* owner, QPoint offset) {
    owner_ = owner;
    offset_ = offset;
    templatePlacementPending_ = true;
    placeAtTemplatePosition();
}

void FramedPlacement::placeAtTemplatePosition() {
    // The owner may have been destroyed while the placement waited; the QPointer is null then.
    if (owner_ == nullptr) {
        return;
    }
    QPoint position = owner_->mapToGlobal(offset_);
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        const QRect work = screen->availableGeometry();
        const QSize whole = wholeGeometry().size();
        // right() is the last pixel inside, hence the + 1: on a work area from 0 to 1919, a window
        // 400 wide wanted at 1700 goes to 1520. The left limit is applied last, so a window too
        // wide keeps its left edge visible.
        position.setX(
            std::max(std::min(position.x(), work.right() + 1 - whole.width()), work.left()));
        position.setY(
            std::max(std::min(position.y(), work.bottom() + 1 - whole.height()), work.top()));
    }
    if (watch_.frame().isNull()) {
        window_.move(position);  // no frame from the window manager yet: Qt places its own frame
    } else {
        moveWhole(position.x(), position.y());
    }
}
