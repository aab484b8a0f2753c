#include "platform/qt/BatteryIconEngine.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>

namespace {

// The mini monitor's bar colours.
const QColor acFill(0, 255, 0);
const QColor batteryFill(255, 0, 0);
// A dark line beside a light one: on a black panel the light one stands out (17.6:1), on a
// white one the dark one (17.8:1); the dark one stands 4.4:1 against the red fill and 13:1
// against the green, as the bolt's dark halo does.
const QColor outlineColour(24, 24, 24);
const QColor edgeColour(235, 235, 235);
const QColor insideColour(255, 255, 255, 220);  // reads on light and dark panels alike
const QColor boltColour(255, 255, 255);

// A side in device pixels, for any size and ratio Qt asks with (not a number: the least).
int wholePixels(qreal side) {
    return side >= 1.0 && side <= 4096.0 ? static_cast<int>(side) : side > 4096.0 ? 4096 : 1;
}

}  // namespace

BatteryIconGeometry batteryIconGeometry(int side, int fillPercent) {
    BatteryIconGeometry g{};
    side = std::max(side, 6);
    g.edge = std::max(1, side / 32);
    g.outline = std::max(1, side / 16);
    const int terminalWidth = std::max(1, (side + 5) / 10);
    const int bodyHeight = std::max(2 * (g.edge + g.outline) + 2, (side * 5 + 4) / 8);
    const int top = (side - bodyHeight) / 2;
    g.body = QRect(0, top, side - terminalWidth, bodyHeight);
    const int terminalHeight = std::max(1, bodyHeight / 2);
    g.terminal = QRect(side - terminalWidth, top + (bodyHeight - terminalHeight) / 2, terminalWidth,
                       terminalHeight);
    const int gap = side >= 32 ? g.outline : 0;  // room between outline and fill where it shows
    const int inset = g.edge + g.outline + gap;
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
    const int e = g.edge;
    painter.fillRect(g.body, edgeColour);
    painter.fillRect(g.terminal.adjusted(-e, -e, 0, e), edgeColour);
    painter.fillRect(g.body.adjusted(e, e, -e, -e), outlineColour);
    painter.fillRect(g.terminal.adjusted(0, 0, -e, 0), outlineColour);
    const int frame = e + g.outline;
    painter.fillRect(g.body.adjusted(frame, frame, -frame, -frame), insideColour);
    if (!fillHidden_ && g.fillWidth > 0) {
        painter.fillRect(QRect(g.inside.left(), g.inside.top(), g.fillWidth, g.inside.height()),
                         picture_.onAc ? acFill : batteryFill);
    }
    if (picture_.charging) {
        // A white bolt across the body inside a dark halo, so that it shows on either fill,
        // on the empty part and on the panel where it stands out of the body.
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
        const qreal halo = 2.0 * std::max(1.0, side / 16.0);
        painter.setPen(QPen(outlineColour, halo, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(outlineColour);
        painter.drawPolygon(bolt);
        painter.setPen(Qt::NoPen);
        painter.setBrush(boltColour);
        painter.drawPolygon(bolt);
    }
    if (picture_.percentShown) {
        // The percent across the body, dark figures in a light halo.
        QFont font;
        font.setBold(true);
        font.setPixelSize(std::max(5, g.body.height() - 2 * e));
        const QString figures = QString::number(std::clamp<int>(picture_.fillPercent, 0, 100));
        QPainterPath path;
        path.addText(0, 0, font, figures);
        const QRectF bounds = path.boundingRect();
        const qreal room = g.body.width() - 2.0 * e;
        const qreal scale = bounds.width() > room ? room / bounds.width() : 1.0;
        QTransform place;
        place.translate(g.body.center().x() + 0.5, g.body.center().y() + 0.5);
        place.scale(scale, scale);
        place.translate(-bounds.center().x(), -bounds.center().y());
        path = place.map(path);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(edgeColour, std::max(2.0, side / 11.0), Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(outlineColour);
        painter.drawPath(path);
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
