/*
 * Paints a group box by hand: a sunken one-pixel rectangle first, then the title over a patch of
 * window colour that interrupts the rectangle's top line.
 */
#include "platform/qt/EtchedGroupBox.h"

#include <qdrawutil.h>
#include <QPainter>

EtchedGroupBox::EtchedGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

void EtchedGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Half the title's height, so that the frame's top line runs through the middle of the text: 6
    // for a font 13 pixels high.
    const int top = metrics.height() / 2;
    qDrawShadeRect(&painter, rect().adjusted(0, top, 0, 0), palette(), true, 1, 0);
    if (!title().isEmpty()) {
        const QRect text(6, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
        painter.fillRect(text, palette().color(QPalette::Window));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(text, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
}
