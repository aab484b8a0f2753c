#include "platform/qt/SunkenIconButton.h"

#include <qdrawutil.h>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/qt/ContrastRatio.h"

namespace {

constexpr int edge = 2;

// The slot icons' digits are navy; a dark theme's button face would leave them hard to
// read, so there they stand on a light plate, as on a light face.
const QColor digitColour(0, 0, 128);
const QColor lightPlate(239, 239, 239);

}  // namespace

SunkenIconButton::SunkenIconButton(QWidget* parent) : QPushButton(parent) {
    setIconSize(QSize(32, 32));
}

void SunkenIconButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = rect().adjusted(edge, edge, -edge, -edge);
    if (contrastRatio(digitColour, palette().color(QPalette::Button)) >= 4.5) {
        painter.drawControl(QStyle::CE_PushButton, option);
    } else {
        painter.drawControl(QStyle::CE_PushButtonBevel, option);
        QRect plate(QPoint(0, 0), iconSize());
        plate.moveCenter(option.rect.center());
        painter.fillRect(plate.adjusted(-1, -1, 1, 1), lightPlate);
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
            painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
        }
    }
    qDrawWinPanel(&painter, rect(), palette(), true, nullptr);
}
