#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/qt/CanvasCache.h"

// The Canvas on QPainter, with pixel-exact rules: aliased lines, dash patterns of 18/6 and
// dot patterns of 3/3 pixels for thin pens (their gaps in the background colour in one
// stroke, by the painter's opaque mode), the end point of thin lines left out, text cells
// filled with the background when opaque. On a device of more pixels than the canvas's (a
// device pixel ratio above 1) the same picture is drawn at the device's resolution: a thin
// line is as wide as one of the canvas's pixels, text is laid out at the device's size.
class QtCanvas : public Canvas {
  public:
    // Draws into image. Fonts live in cache (the control's, from paint to paint), or in the
    // canvas alone.
    explicit QtCanvas(QImage& image, CanvasCache* cache = nullptr);
    // Draws with painter, active on a device whose picture is bounds (in the painter's
    // coordinates); without a painter, only notes where it would draw (drawnBounds).
    QtCanvas(QPainter* painter, const QRect& bounds, CanvasCache& cache);
    ~QtCanvas() override;

    // The rectangle around all that the calls so far drew (or would have), within the
    // bounds.
    QRect drawnBounds() const { return drawn_; }
    // Forgets where the calls so far drew: drawnBounds tells only the calls from now on.
    void forgetDrawn();

    Pen selectPen(const Pen& pen) override;
    Brush selectBrush(const Brush& brush) override;
    Font selectFont(const Font& font) override;
    void setTextColour(Rgb colour) override;
    void setBackgroundMode(BackgroundMode mode) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void polylineTo(std::span<const Point> points) override;
    void textOut(int x, int y, const std::string& text) override;
    TextExtent textExtent(const std::string& text) override;
    void fillRect(int left, int top, int right, int bottom, Rgb colour) override;
    void drawIcon(int x, int y, const char* name) override;

    // The Qt font whose cell is font.height pixels high.
    static QFont qtFont(const Font& font);

  private:
    void startPainter();
    void applyPen();
    void applyFont();
    // Notes that the pixels of rect (and a margin of slack) may have changed.
    void drawn(const QRect& rect, int slack);
    void drawnLine(QPoint from, QPoint to);

    QImage* const image_;  // null: drawing with a painter of the caller's, or not at all
    const QRect bounds_;
    std::unique_ptr<CanvasCache> ownCache_;
    CanvasCache& cache_;
    QPainter ownPainter_;
    QPainter* const painter_;  // null: the boxes alone
    QRect drawn_;
    bool cosmetic_ = true;  // a thin pen is one device pixel: the device's are ours
    // Where a line through a pixel's corner point is drawn: on the device's pixel grid where
    // its pixels are ours (as the raster engine places aliased lines), else through the
    // middle of our pixel, so that lines cover the same pixels as the fills beside them.
    qreal centre_ = 0.0;
    Pen pen_ = startPen;
    Brush brush_ = startBrush;
    Font font_ = startFont;
    const CanvasCache::MadeFont* madeFont_ = nullptr;  // looked up at the first text
    Rgb textColour_{0, 0, 0};
    BackgroundMode mode_ = BackgroundMode::Opaque;
    int x_ = 0;
    int y_ = 0;
    std::vector<QPoint> polyline_;
};
