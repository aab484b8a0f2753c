#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "platform/Canvas.h"
#include "platform/qt/CanvasCache.h"
#include "platform/qt/PictureRecorder.h"

// A framed control whose picture the system's code draws. The drawing is recorded, and each
// paint draws the recorded picture within the region asked for, at the device's resolution:
// nothing is kept from one paint to the next but the picture's calls, fonts and laid out
// texts. A new picture asks to be painted only where it differs from the last one. Mouse
// input passes to the window.
class ChartHost : public QWidget {
  public:
    explicit ChartHost(QWidget* parent);

    std::unique_ptr<Canvas> canvas();
    // The picture last drawn, as the control shows it at a device pixel ratio of 1 (made
    // anew for each call).
    QImage picture();

    // The picture's size: the control's, but never beyond the desktop, since a control
    // larger than every screen together cannot be seen whole (its top-left part is drawn).
    QSize imageSize() const;

    // Paints region of the control with painter, active on a device of the control's size
    // (in the control's coordinates), as a paint event does.
    void paintOn(QPainter& painter, const QRegion& region);

  protected:
    // The part of the control to paint anew for a picture just recorded: asks the window.
    virtual void showPart(const QRegion& part) { update(part); }

    void paintEvent(QPaintEvent* event) override;

  private:
    void recorded(RecordedPicture&& picture, QSize size);
    // The rectangle around what the calls of picture from first on draw.
    QRect drawnFrom(const RecordedPicture& picture, std::size_t first);

    CanvasCache cache_;
    RecordedPicture picture_;
    QSize pictureSize_;  // of the picture recorded; empty: none yet
};
