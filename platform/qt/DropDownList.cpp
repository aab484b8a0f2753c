#include "platform/qt/DropDownList.h"

#include <QAbstractItemView>
#include <algorithm>

DropDownList::DropDownList(QWidget* parent, int templateHeight)
    : QComboBox(parent), templateHeight_(templateHeight) {
    setEditable(false);
    // A list under the field, which keeps to the number of rows asked for, in every style.
    setStyleSheet("QComboBox { combobox-popup: 0; }");
}

void DropDownList::showPopup() {
    const int rowHeight = count() > 0 ? view()->sizeHintForRow(0) : fontMetrics().height();
    setMaxVisibleItems(std::max(1, (templateHeight_ - height()) / std::max(1, rowHeight)));
    QComboBox::showPopup();
}
