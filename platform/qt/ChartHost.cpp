#include "platform/qt/ChartHost.h"

#include <QPainter>
#include <QResizeEvent>

#include "platform/qt/QtCanvas.h"

ChartHost::ChartHost(QWidget* parent) : QWidget(parent) {
    // It paints every pixel itself, so its updates never repaint the window under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::unique_ptr<Canvas> ChartHost::canvas() {
    if (image_.size() != size() || image_.isNull()) {
        image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        image_.fill(palette().color(QPalette::Window));
    }
    return std::make_unique<QtCanvas>(
        image_, [this] { update(); }, &cache_);
}

void ChartHost::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (image_.size() == size()) {
        painter.drawImage(0, 0, image_);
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
