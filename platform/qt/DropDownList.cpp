#include "platform/qt/DropDownList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <algorithm>

namespace {

// The application's style but for the one hint that lays a combo box's rows over its field
// as a menu. (A style sheet saying so costs far more: each combo box made with one makes
// its list and its style anew.)
class ListPopupStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ComboBox_Popup) {
            return 0;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

DropDownList::DropDownList(QWidget* parent, int templateHeight)
    : QComboBox(parent), templateHeight_(templateHeight) {
    installListStyle();
    setEditable(false);
}

void DropDownList::showPopup() {
    const int rowHeight = count() > 0 ? view()->sizeHintForRow(0) : fontMetrics().height();
    setMaxVisibleItems(std::max(1, (templateHeight_ - height()) / std::max(1, rowHeight)));
    QComboBox::showPopup();
}

void DropDownList::installListStyle() {
    QStyle* current = QApplication::style();
    if (dynamic_cast<ListPopupStyle*>(current) != nullptr) {
        return;
    }
    // A style of its own under the proxy (the application deletes the style it replaces);
    // none made: the proxy makes the desktop's.
    QApplication::setStyle(new ListPopupStyle(QStyleFactory::create(current->name())));
}
