#include "platform/qt/SunkenIconButton.h"

#include <qdrawutil.h>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int edge = 2;

}  // namespace

SunkenIconButton::SunkenIconButton(QWidget* parent) : QPushButton(parent) {
    setIconSize(QSize(32, 32));
}

void SunkenIconButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.rect = rect().adjusted(edge, edge, -edge, -edge);
    painter.drawControl(QStyle::CE_PushButton, option);
    qDrawWinPanel(&painter, rect(), palette(), true, nullptr);
}
