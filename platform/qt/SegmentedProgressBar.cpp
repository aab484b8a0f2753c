#include "platform/qt/SegmentedProgressBar.h"

#include <qdrawutil.h>
#include <QPainter>

namespace {

// Pixels between two blocks.
constexpr int gap = 2;

}  // namespace

SegmentedProgressBar::SegmentedProgressBar(QWidget* parent)
    : QProgressBar(parent), bar_(0, 0, 128), background_(palette().color(QPalette::Window)) {
    setOrientation(Qt::Vertical);
    setTextVisible(false);
    setRange(0, 100);
    setValue(0);
}

void SegmentedProgressBar::setColours(const QColor& bar, const QColor& background) {
    bar_ = bar;
    background_ = background;
    update();
}

QRect SegmentedProgressBar::inside() const {
    return rect().adjusted(2, 2, -2, -2);  // the edge and a one-pixel margin
}

QList<QRect> SegmentedProgressBar::blocks() const {
    QList<QRect> result;
    const QRect area = inside();
    const qint64 span = static_cast<qint64>(maximum()) - minimum();
    if (area.isEmpty() || span <= 0) {
        return result;
    }
    const qint64 filled = area.height() * (static_cast<qint64>(value()) - minimum()) / span;
    // Blocks two thirds as tall as the bar is wide; the one that the filled height reaches
    // into is drawn whole, clipped to the bar.
    const int blockHeight = std::max(1, area.width() * 2 / 3);
    for (int done = 0; done < filled; done += blockHeight + gap) {
        const int bottom = area.bottom() + 1 - done;
        result.append(
            QRect(area.left(), bottom - blockHeight, area.width(), blockHeight).intersected(area));
    }
    return result;
}

void SegmentedProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), true, 1);
    painter.fillRect(rect().adjusted(1, 1, -1, -1), background_);
    for (const QRect& block : blocks()) {
        painter.fillRect(block, bar_);
    }
}
