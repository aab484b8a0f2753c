#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/qt/FontFaces.h"
#include "platform/qt/IconImages.h"

namespace {

QColor colourOf(Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

const QColor background(255, 255, 255);

}  // namespace

QtCanvas::QtCanvas(QImage& image, CanvasCache* cache)
    : image_(&image),
      bounds_(image.rect()),
      ownCache_(cache == nullptr ? std::make_unique<CanvasCache>() : nullptr),
      cache_(cache == nullptr ? *ownCache_ : *cache),
      painter_(&ownPainter_) {
    ownPainter_.begin(image_);
    startPainter();
}

QtCanvas::QtCanvas(QPainter* painter, const QRect& bounds, CanvasCache& cache)
    : image_(nullptr), bounds_(bounds), cache_(cache), painter_(painter) {
    if (painter_ != nullptr) {
        painter_->save();
        startPainter();
    }
}

void QtCanvas::startPainter() {
    const QPaintDevice* device = painter_->device();
    cosmetic_ = device == nullptr || device->devicePixelRatio() == 1.0;
    centre_ = cosmetic_ ? 0.0 : 0.5;
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setBackground(background);
    painter_->setBackgroundMode(Qt::OpaqueMode);
    applyPen();  // the font waits for the first text: most pictures of bars have none
}

void QtCanvas::forgetDrawn() {
    drawn_ = QRect();
}

QtCanvas::~QtCanvas() {
    if (image_ == nullptr) {
        if (painter_ != nullptr) {
            painter_->restore();
        }
        return;  // the caller's paint, whose texts the caller forgets
    }
    ownPainter_.end();
    cache_.texts.paintEnded();
}

QFont QtCanvas::qtFont(const Font& font) {
    QFont qt(fontFace(font.face));
    qt.setStyleHint(QFont::SansSerif);
    if (font.weight > 0) {
        qt.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    }
    // The height names the whole cell (ascent and descent); Qt's pixel size is the em
    // height, smaller by the font's internal leading.
    const int cell = std::max(font.height, 1);
    int size = cell;
    qt.setPixelSize(size);
    while (size > 1 && QFontMetrics(qt).height() > cell) {
        qt.setPixelSize(--size);
    }
    return qt;
}

void QtCanvas::applyPen() {
    QPen pen(colourOf(pen_.colour));
    pen.setWidth(std::max(pen_.width, 1));
    // One pixel wide exactly on the pixel grid; on a device of more pixels, one of ours.
    pen.setCosmetic(pen_.width <= 1 && cosmetic_);
    if (pen_.width <= 1 && pen_.style != PenStyle::Solid) {
        pen.setDashPattern(pen_.style == PenStyle::Dash ? QList<qreal>{18, 6} : QList<qreal>{3, 3});
    }
    pen.setCapStyle(pen_.width > 1 ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::RoundJoin);
    if (painter_ != nullptr) {
        painter_->setPen(pen);
    }
}

Pen QtCanvas::selectPen(const Pen& pen) {
    const Pen previous = pen_;
    pen_ = pen;
    applyPen();
    return previous;
}

Brush QtCanvas::selectBrush(const Brush& brush) {
    const Brush previous = brush_;
    brush_ = brush;
    return previous;
}

Font QtCanvas::selectFont(const Font& font) {
    const Font previous = font_;
    font_ = font;
    madeFont_ = nullptr;
    return previous;
}

void QtCanvas::applyFont() {
    // Only looked up: text is drawn as glyphs laid out in the font, not by the painter's.
    if (madeFont_ == nullptr) {
        madeFont_ = &cache_.font(font_);
    }
}

void QtCanvas::setTextColour(Rgb colour) {
    textColour_ = colour;
}

void QtCanvas::setBackgroundMode(BackgroundMode mode) {
    mode_ = mode;
    if (painter_ != nullptr) {
        painter_->setBackgroundMode(mode == BackgroundMode::Opaque ? Qt::OpaqueMode
                                                                   : Qt::TransparentMode);
    }
}

void QtCanvas::drawn(const QRect& rect, int slack) {
    const QRect clipped = rect.adjusted(-slack, -slack, slack, slack) & bounds_;
    if (!clipped.isEmpty()) {
        drawn_ |= clipped;
    }
}

void QtCanvas::drawnLine(QPoint from, QPoint to) {
    const QRect box(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                    QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    // A thin line's pixels lie within the box of its end points (a pixel more for rounding);
    // a wide one's round caps and joins reach half its width beyond them.
    drawn(box, pen_.width > 1 ? pen_.width + 1 : 1);
}

void QtCanvas::rectangle(int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) {
        return;
    }
    drawn(QRect(left, top, right - left, bottom - top), std::max(pen_.width, 1) + 1);
    if (painter_ == nullptr) {
        return;
    }
    if (pen_.width <= 1 && pen_.style == PenStyle::Solid) {
        // The inside in the brush's colour and the outline in the pen's, as fills that each
        // pixel meets once.
        const QColor pen = colourOf(pen_.colour);
        const int width = right - left;
        const int height = bottom - top;
        if (width <= 2 || height <= 2) {
            painter_->fillRect(left, top, width, height, pen);
            return;
        }
        painter_->fillRect(left + 1, top + 1, width - 2, height - 2, colourOf(brush_.colour));
        painter_->fillRect(left, top, width, 1, pen);
        painter_->fillRect(left, bottom - 1, width, 1, pen);
        painter_->fillRect(left, top + 1, 1, height - 2, pen);
        painter_->fillRect(right - 1, top + 1, 1, height - 2, pen);
        return;
    }
    painter_->fillRect(left, top, right - left, bottom - top, colourOf(brush_.colour));
    painter_->setBrush(Qt::NoBrush);
    QPen outline = painter_->pen();
    outline.setCapStyle(Qt::SquareCap);  // closed corners
    outline.setJoinStyle(Qt::MiterJoin);
    outline.setDashPattern(QList<qreal>{});
    painter_->setPen(outline);
    painter_->drawRect(QRectF(left + centre_, top + centre_, right - left - 1, bottom - top - 1));
    applyPen();
}

void QtCanvas::moveTo(int x, int y) {
    x_ = x;
    y_ = y;
}

void QtCanvas::lineTo(int x, int y) {
    const QPoint from(x_, y_);
    const QPoint to(x, y);
    drawnLine(from, to);
    x_ = x;
    y_ = y;
    if (painter_ == nullptr) {
        return;
    }
    const QPointF centre(centre_, centre_);
    if (pen_.width > 1) {
        painter_->drawLine(from + centre, to + centre);
    } else if (pen_.style == PenStyle::Solid && (from.x() == to.x()) != (from.y() == to.y())) {
        // A thin solid line along an axis is a one-pixel rectangle without its end point:
        // the same pixels, without the line rasteriser.
        const int length = std::abs(to.x() - from.x()) + std::abs(to.y() - from.y());
        const QRect span = from.x() == to.x()
                               ? QRect(from.x(), std::min(from.y(), to.y() + 1), 1, length)
                               : QRect(std::min(from.x(), to.x() + 1), from.y(), length, 1);
        painter_->fillRect(span, colourOf(pen_.colour));
    } else if (from != to) {
        // A thin pen's flat cap leaves out the end point, so joined lines meet without
        // painting their shared pixel twice. Through the middles of our pixels, it starts
        // half of one back, where the pixel of its first point starts.
        const QPointF along(to - from);
        const qreal length = std::hypot(along.x(), along.y());
        const QPointF start = centre - along * (centre_ / length);
        painter_->drawLine(from + start, to + start);
    }
}

void QtCanvas::polylineTo(std::span<const Point> points) {
    if (points.empty()) {
        return;
    }
    if (pen_.width <= 1) {
        // Thin lines leave out each end point, which one polyline would not.
        for (const Point& point : points) {
            lineTo(point.x, point.y);
        }
        return;
    }
    polyline_.resize(points.size() + 1);
    polyline_[0] = QPoint(x_, y_);
    for (std::size_t i = 0; i < points.size(); ++i) {
        polyline_[i + 1] = QPoint(points[i].x, points[i].y);
        drawnLine(polyline_[i], polyline_[i + 1]);
    }
    if (painter_ != nullptr) {
        painter_->translate(centre_, centre_);
        painter_->drawPolyline(polyline_.data(), static_cast<int>(polyline_.size()));
        painter_->translate(-centre_, -centre_);
    }
    x_ = points.back().x;
    y_ = points.back().y;
}

void QtCanvas::textOut(int x, int y, const std::string& text) {
    applyFont();
    const QFontMetrics& metrics = madeFont_->metrics;
    // The text's cell, with room for glyphs that reach beyond it (bearings, accents).
    const int width = cache_.texts.advance(metrics, text);
    const QRect cell(0, 0, width, metrics.height());
    const int overhang = metrics.height() / 2 + 2;
    if (font_.escapement != 0) {
        drawn(QTransform::fromTranslate(x, y)
                  .rotate(-font_.escapement / 10.0)
                  .mapRect(cell.adjusted(-overhang, -overhang, overhang, overhang)),
              1);
    } else {
        drawn(cell.translated(x, y), overhang);
    }
    if (painter_ == nullptr) {
        return;
    }
    if (font_.escapement != 0) {
        painter_->setWorldTransform(
            QTransform::fromTranslate(x, y).rotate(-font_.escapement / 10.0));
        x = 0;
        y = 0;
    }
    if (mode_ == BackgroundMode::Opaque) {
        painter_->fillRect(x, y, width, metrics.height(), background);
    }
    painter_->setBackgroundMode(Qt::TransparentMode);
    painter_->setPen(colourOf(textColour_));
    cache_.texts.draw(*painter_, madeFont_->font, metrics, text, QPointF(x, y + metrics.ascent()));
    if (font_.escapement != 0) {
        painter_->resetTransform();
    }
    setBackgroundMode(mode_);
    applyPen();
}

TextExtent QtCanvas::textExtent(const std::string& text) {
    applyFont();
    return {cache_.texts.advance(madeFont_->metrics, text), madeFont_->metrics.height()};
}

void QtCanvas::fillRect(int left, int top, int right, int bottom, Rgb colour) {
    if (right > left && bottom > top) {
        drawn(QRect(left, top, right - left, bottom - top), 1);
        if (painter_ != nullptr) {
            painter_->fillRect(left, top, right - left, bottom - top, colourOf(colour));
        }
    }
}

void QtCanvas::drawIcon(int x, int y, const char* name) {
    const QImage& icon = smallIcon(name, cosmetic_ ? 1.0 : 2.0);
    if (!icon.isNull()) {
        drawn(QRect(QPoint(x, y), icon.deviceIndependentSize().toSize()), 1);
        if (painter_ != nullptr) {
            painter_->drawImage(x, y, icon);
        }
    }
}
