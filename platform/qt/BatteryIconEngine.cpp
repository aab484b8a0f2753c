#include "platform/qt/BatteryIconEngine.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <algorithm>

namespace {

// The mini monitor's bar colours.
const QColor acFill(0, 255, 0);
const QColor batteryFill(255, 0, 0);
const QColor outlineColour(24, 24, 24);
const QColor insideColour(255, 255, 255, 220);  // reads on light and dark panels alike
const QColor boltColour(255, 255, 255);

// A side in device pixels, for any size and ratio Qt asks with (not a number: the least).
int wholePixels(qreal side) {
    return side >= 1.0 && side <= 4096.0 ? static_cast<int>(side) : side > 4096.0 ? 4096 : 1;
}

}  // namespace

BatteryIconGeometry batteryIconGeometry(int side, int fillPercent) {
    BatteryIconGeometry g{};
    side = std::max(side, 4);
    g.outline = std::max(1, side / 16);
    const int terminalWidth = std::max(1, (side + 5) / 10);
    const int bodyHeight = std::max(3 * g.outline + 1, (side * 5 + 4) / 8);
    const int top = (side - bodyHeight) / 2;
    g.body = QRect(0, top, side - terminalWidth, bodyHeight);
    const int terminalHeight = std::max(1, bodyHeight / 2);
    g.terminal = QRect(side - terminalWidth, top + (bodyHeight - terminalHeight) / 2, terminalWidth,
                       terminalHeight);
    const int gap = side >= 32 ? g.outline : 0;  // room between outline and fill where it shows
    const int inset = g.outline + gap;
    g.inside = g.body.adjusted(inset, inset, -inset, -inset);
    const int percent = std::clamp(fillPercent, 0, 100);
    g.fillWidth = g.inside.width() * percent / 100;
    return g;
}

BatteryIconEngine::BatteryIconEngine(const StatusIconPicture& picture, bool fillHidden)
    : picture_(picture), fillHidden_(fillHidden) {}

QImage BatteryIconEngine::image(int side) const {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const BatteryIconGeometry g = batteryIconGeometry(side, picture_.fillPercent);
    QPainter painter(&image);
    painter.fillRect(g.body, outlineColour);
    painter.fillRect(g.terminal, outlineColour);
    painter.fillRect(g.body.adjusted(g.outline, g.outline, -g.outline, -g.outline), insideColour);
    if (!fillHidden_ && g.fillWidth > 0) {
        painter.fillRect(QRect(g.inside.left(), g.inside.top(), g.fillWidth, g.inside.height()),
                         picture_.onAc ? acFill : batteryFill);
    }
    if (picture_.charging) {
        // A bolt across the body, outlined so that it shows on the fill and beside it.
        const QRectF b = g.body;
        const qreal w = b.width();
        const qreal h = b.height();
        const QPolygonF bolt({QPointF(b.left() + w * 0.58, b.top() - h * 0.05),
                              QPointF(b.left() + w * 0.30, b.top() + h * 0.58),
                              QPointF(b.left() + w * 0.50, b.top() + h * 0.58),
                              QPointF(b.left() + w * 0.42, b.bottom() + 1 + h * 0.05),
                              QPointF(b.left() + w * 0.72, b.top() + h * 0.40),
                              QPointF(b.left() + w * 0.52, b.top() + h * 0.40)});
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(outlineColour, std::max(1.0, side / 24.0)));
        painter.setBrush(boltColour);
        painter.drawPolygon(bolt);
    }
    return image;
}

void BatteryIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = wholePixels(std::min(rect.width(), rect.height()) * ratio);
    QImage picture = image(side);
    picture.setDevicePixelRatio(ratio);
    painter->drawImage(rect.topLeft(), picture);
}

QPixmap BatteryIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return scaledPixmap(size, mode, state, 1.0);
}

// Qt asks with the size in device pixels already (the logical size times scale).
QPixmap BatteryIconEngine::scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) {
    QPixmap pixmap = QPixmap::fromImage(image(wholePixels(std::min(size.width(), size.height()))));
    pixmap.setDevicePixelRatio(scale >= 1.0 ? scale : 1.0);
    return pixmap;
}

QSize BatteryIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const int side = std::min(size.width(), size.height());
    return QSize(side, side);
}

// The sizes a StatusNotifierItem's host chooses from (it scales the nearest): the usual
// panel icon sizes at 1x, 1.25x, 1.5x and 2x.
QList<QSize> BatteryIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const int side : {16, 20, 22, 24, 28, 32, 36, 40, 44, 48, 64, 96, 128}) {
        sizes.append(QSize(side, side));
    }
    return sizes;
}

QIconEngine* BatteryIconEngine::clone() const {
    return new BatteryIconEngine(picture_, fillHidden_);
}

QString BatteryIconEngine::key() const {
    return QStringLiteral("QuenvorBatteryIconEngine");
}
