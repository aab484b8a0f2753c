#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class NativeWindowWatch;

// Places a top-level window by its whole rectangle, the window manager's frame included.
// A window manager frames a window only some time after it is shown, so a placement that
// depends on the frame is made again once the frame is known.
class FramedPlacement {
  public:
    FramedPlacement(QWidget& window, const NativeWindowWatch& watch);

    // The whole window, frame included, in screen pixels; moving it places the frame.
    QRect wholeGeometry() const;
    void moveWhole(int x, int y);

    // Runs place once the window manager frames the window or changes its frame.
    void placeAgainWhenFramed(std::function<void()> place);
    // Places a dialog as its template says: the whole window offset pixels from owner's
    // client origin, moved as far as needed to lie on the screen; made again once the
    // frame is known, unless the dialog's procedure has placed it itself by then.
    void placeInOwner(QWidget* owner, QPoint offset);

    // The window manager framed the window or changed its frame.
    void frameChanged();

  private:
    void placeAtTemplatePosition();

    QWidget& window_;
    const NativeWindowWatch& watch_;
    std::function<void()> again_;
    QPointer<QWidget> owner_;
    QPoint offset_;
    bool templatePlacementPending_ = false;
};
