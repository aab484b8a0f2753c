#include "platform/qt/ChartHost.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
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
    if (image_.size() != imageSize() || image_.isNull()) {
        image_ = QImage(imageSize(), QImage::Format_RGB32);
        image_.fill(palette().color(QPalette::Window));
    }
    return std::make_unique<QtCanvas>(
        image_, [this] { update(cache_.changed); }, &cache_);
}

void ChartHost::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (image_.size() == imageSize()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        CanvasCache::copyRegion(painter, image_, event->region());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (image_.size() != size()) {  // beyond the desktop: nothing to see there
            painter.fillRect(QRect(image_.width(), 0, width() - image_.width(), height()),
                             palette().color(QPalette::Window));
            painter.fillRect(QRect(0, image_.height(), image_.width(), height() - image_.height()),
                             palette().color(QPalette::Window));
        }
        return;
    }
    // Not drawn at this size yet: an etched frame on the window's colour.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -2, -2));
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void ChartHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    update();
}
