#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

#include "platform/Canvas.h"
#include "platform/qt/CanvasCache.h"
#include "platform/qt/PictureRecorder.h"

// A framed control whose picture the system's code draws. The drawing is recorded, and
// shown at the next paint: the parts that change only with the size (a picture the drawing
// keeps, as indexes into its colours) are copied straight into the window's backing store,
// the rest is drawn over them there. Between paints the backing store holds the picture:
// a paint asks for what the last picture drew and what the new one draws, copies the kept
// part back where the last one drew, and draws the new one. Mouse input passes to the window.
class ChartHost : public QWidget {
  public:
    explicit ChartHost(QWidget* parent);

    std::unique_ptr<Canvas> canvas();
    // The picture last drawn, as the control shows it (made anew for each call).
    QImage picture();

    // The picture's size: the control's, but never beyond the desktop, since a control
    // larger than every screen together cannot be seen whole (its top-left part is drawn).
    QSize imageSize() const;

    // Shows the last picture in store, an RGB32 image of the picture's size that holds
    // what the last call showed there, as a paint shows it in the window's backing store.
    void showIn(QImage& store);

  protected:
    // The part of the control to show anew for a picture just recorded: asks the window.
    virtual void showPart(const QRect& part) { update(part); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void recorded(RecordedPicture&& picture);
    // Draws the picture into image, over the kept part, as one canvas would.
    void drawInto(QImage& image);
    // Draws the picture into the control's own (image_).
    void drawOwnPicture();
    // Draws the picture with painter, active on the window's backing store image store at
    // offset: the kept part copied back where the store may differ from it within region,
    // then the rest over it.
    void drawInStore(QPainter& painter, QImage& store, QPoint offset, const QRegion& region);
    // The control's part beyond its picture (a control larger than the desktop), filled.
    void fillBeyondPicture(QPainter& painter);
    // A picture of size in the window's colour, to draw into.
    QImage blankPicture(QSize size) const;

    CanvasCache cache_;
    RecordedPicture picture_;  // after the kept part
    int keptKey_ = -1;         // the kept part the picture starts from; -1 none
    QSize pictureSize_;        // of the picture recorded; empty: none yet
    QRegion drawn_;            // where the picture draws over the kept part
    // Where the backing store may differ from the kept part: the pictures drawn there since
    // it was last copied in whole. Not known: anywhere (nothing shown there yet, a resize).
    QRegion storeDrawn_;
    bool storeKnown_ = false;
    QRect asked_;  // the part asked to be painted for the last picture
    // A picture of the control's own, where the store cannot be drawn in (a scaled one):
    // the last paint was such, and image_ holds the picture (or is drawn at the next paint).
    QImage image_;
    bool scaled_ = false;
    bool imageDrawn_ = false;
};
