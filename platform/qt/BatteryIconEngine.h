#pragma once

#include <QIconEngine>
#include <QRect>

#include "platform/StatusIcon.h"

// Where the parts of the battery picture lie in a square of side pixels: a battery lying
// on its side, the terminal to the right; whole pixels, so that every size is drawn sharp.
// The outline is a light edge outside a dark line, so that one of them stands out on any
// panel, light or dark.
struct BatteryIconGeometry {
    QRect body;      // the light edge's outer side
    int edge;        // the light edge's width
    int outline;     // the dark line's width, inside the edge
    QRect terminal;  // the knob at the right
    QRect inside;    // the room for the fill
    int fillWidth;   // of inside, for the picture's percent
};
BatteryIconGeometry batteryIconGeometry(int side, int fillPercent);

// The panel icon's picture, drawn at whatever size and pixel density it is asked for
// (never a scaled bitmap). fillHidden draws the dark half of a blink.
class BatteryIconEngine : public QIconEngine {
  public:
    BatteryIconEngine(const StatusIconPicture& picture, bool fillHidden);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

    // The picture in a square of side device pixels.
    QImage image(int side) const;

  private:
    StatusIconPicture picture_;
    bool fillHidden_;
};
