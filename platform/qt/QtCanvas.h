#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/qt/CanvasCache.h"

// The Canvas on QPainter, drawing into an image with pixel-exact rules:
// aliased lines, dash patterns of 18/6 and dot patterns of 3/3 pixels for thin pens (their
// gaps in the background colour in one stroke, by the painter's opaque mode), the end point
// of thin lines left out, text cells filled with the background when opaque.
class QtCanvas : public Canvas {
  public:
    // Draws into image; done runs when the canvas goes, to show the picture. Fonts and kept
    // pictures live in cache (the control's, from paint to paint), or in the canvas alone.
    QtCanvas(QImage& image, std::function<void()> done, CanvasCache* cache = nullptr);
    // Draws with painter, active on a device whose picture is bounds (in the painter's
    // coordinates); without a painter, only notes where it would draw (drawnRegion). It
    // keeps no pictures: keep does nothing, and drawKept draws none.
    QtCanvas(QPainter* painter, const QRect& bounds, CanvasCache& cache);
    ~QtCanvas() override;

    // Where the calls so far drew (or would have), within the bounds.
    QRegion drawnRegion();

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
    void keep(int key) override;
    bool drawKept(int key) override;

    // The Qt font whose cell is font.height pixels high.
    static QFont qtFont(const Font& font);

  private:
    void startPainter();
    void applyPen();
    void applyFont();
    // Notes that the pixels of rect (and a margin of slack) may have changed.
    void drawn(const QRect& rect, int slack);
    void drawnLine(QPoint from, QPoint to);
    // Folds the rectangles noted since the last call into drawn_.
    void settleDrawn();

    QImage* const image_;  // null: drawing with a painter of the caller's, or not at all
    const QRect bounds_;
    std::unique_ptr<CanvasCache> ownCache_;
    CanvasCache& cache_;
    // Whether the image is as the cache's last canvas left it, so that its kept picture
    // needs drawing only where that canvas drew over it.
    const bool restorable_;
    QPainter ownPainter_;
    QPainter* const painter_;        // null: the boxes alone
    QRegion drawn_;                  // drawn since the picture restoredFrom_ was drawn or kept
    std::vector<QRect> drawnRects_;  // part of drawn_ not yet folded in: one union per paint
    QRegion changed_;                // changed before that
    int restoredFrom_ = -1;
    std::function<void()> done_;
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
