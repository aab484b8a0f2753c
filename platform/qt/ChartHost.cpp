#include "platform/qt/ChartHost.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "platform/qt/QtCanvas.h"

ChartHost::ChartHost(QWidget* parent) : QWidget(parent) {
    // It paints every pixel itself, so its updates never repaint the window under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize ChartHost::imageSize() const {
    QSize limit(4096, 4096);
    if (const QScreen* shown = screen()) {
        limit = shown->virtualSize();
    }
    return size().boundedTo(limit).expandedTo(QSize(1, 1));
}

std::unique_ptr<Canvas> ChartHost::canvas() {
    // The texts of the last picture and of this one are kept; older ones go.
    cache_.texts.paintEnded();
    const QSize size = imageSize();
    return std::make_unique<PictureRecorder>(
        [this](const Font& font, const std::string& text) { return cache_.textExtent(font, text); },
        [this, size](RecordedPicture&& picture) { recorded(std::move(picture), size); });
}

void ChartHost::recorded(RecordedPicture&& picture, QSize size) {
    QRect changed;
    if (size != pictureSize_) {
        changed = QRect(QPoint(), size);
    } else {
        // The calls both pictures start with draw the same pixels; what differs lies where
        // the calls after them draw, in either picture.
        const std::size_t same = picture.sameStart(picture_);
        if (same == picture.calls.size() && same == picture_.calls.size()) {
            return;  // the picture shown
        }
        changed = drawnFrom(picture_, same) | drawnFrom(picture, same);
    }
    picture_ = std::move(picture);
    pictureSize_ = size;
    if (!changed.isEmpty()) {
        // One rectangle: a paint clipped to a region of many costs more in each call than
        // the pixels it leaves out save.
        showPart(changed);
    }
}

QRect ChartHost::drawnFrom(const RecordedPicture& picture, std::size_t first) {
    QtCanvas boxes(nullptr, QRect(QPoint(), pictureSize_), cache_);
    picture.drawOn(boxes, 0, first);
    boxes.forgetDrawn();
    picture.drawOn(boxes, first, picture.calls.size());
    return boxes.drawnBounds();
}

QImage ChartHost::picture() {
    if (pictureSize_.isEmpty()) {
        return QImage();
    }
    QImage image(pictureSize_, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        paintOn(painter, QRegion(image.rect()));
    }
    return image;
}

void ChartHost::paintOn(QPainter& painter, const QRegion& region) {
    const QColor window = palette().color(QPalette::Window);
    if (pictureSize_.isEmpty() || pictureSize_ != imageSize()) {
        // Not drawn at this size yet: an etched frame on the window's colour.
        painter.fillRect(rect(), window);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(rect().adjusted(0, 0, -2, -2));
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
        return;
    }
    painter.setClipRegion(region, Qt::IntersectClip);
    painter.fillRect(QRect(QPoint(), pictureSize_), window);  // under what the picture leaves
    {
        QtCanvas canvas(&painter, QRect(QPoint(), pictureSize_), cache_);
        picture_.drawOn(canvas);
    }
    if (pictureSize_ != size()) {
        // Beyond the desktop: nothing to see there.
        painter.fillRect(QRect(pictureSize_.width(), 0, width() - pictureSize_.width(), height()),
                         window);
        painter.fillRect(
            QRect(0, pictureSize_.height(), pictureSize_.width(), height() - pictureSize_.height()),
            window);
    }
}

void ChartHost::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    paintOn(painter, event->region());
}
