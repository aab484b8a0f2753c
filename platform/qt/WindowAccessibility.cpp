/*
 * Supplies Qt's accessibility with readings of template windows, their charts and their trackbars.
 * installWindowAccessibility registers readingOf as a factory, which picks a reading by the
 * object's class. A window's reading keeps no child list: each query takes the children that Qt's
 * own reading reports and sorts them through visualOrder, so counts and indices follow the
 * controls' current places and visibility. A trackbar's reading converts between slider positions
 * and percent in both directions.
 */
#include "platform/qt/WindowAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/qt/ChartHost.h"
#include "platform/qt/TemplateWindow.h"

namespace {

bool middleWithin(const QRect& a, const QRect& b) {
    // For a top of 10 and a height of 20 the middle is 20; bottom() is the last row inside the
    // rectangle, so both ends count.
    const int middle = a.top() + a.height() / 2;
    return middle >= b.top() && middle <= b.bottom();
}

// Two controls of about one height, each one's middle within the other's height: a frame
// around many rows shares a row with none of them.
bool shareARow(const QRect& a, const QRect& b) {
    const int shorter = std::min(a.height(), b.height());
    const int taller = std::max(a.height(), b.height());
    // Heights of 20 and 39 may share a row, 20 and 40 may not.
    return taller < 2 * shorter && middleWithin(a, b) && middleWithin(b, a);
}

// A template window: its role, its controls in visual order, none while it is hidden.
class WindowReading : public QAccessibleWidget {
  public:
    explicit WindowReading(TemplateWindow* window)
        : QAccessibleWidget(window,
                            window->isDialog() ? QAccessible::Dialog : QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(ordered().size()); }

    // An index counts in visual order, not in Qt's child order, and one out of range gives null.
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessibleInterface*> children = ordered();
        return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
    }

    // Searches the same order that child indexes, so the two are inverses while the window's
    // layout and visibility stay unchanged.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessibleInterface*> children = ordered();
        const auto found = std::find(children.begin(), children.end(), child);
        return found == children.end() ? -1 : static_cast<int>(found - children.begin());
    }

  private:
    std::vector<QAccessibleInterface*> ordered() const {
        if (!widget()->isVisible()) {
            return {};
        }
        // Both vectors grow together: visualOrder returns indices into places, which then pick
        // from children. A child without an interface enters neither, so the indices stay aligned.
        std::vector<QAccessibleInterface*> children;
        std::vector<QRect> places;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            if (QAccessibleInterface* child = QAccessibleWidget::child(i)) {
                children.push_back(child);
                places.push_back(child->object() != nullptr && child->object()->isWidgetType()
                                     ? static_cast<QWidget*>(child->object())->geometry()
                                     : child->rect());
            }
        }
        std::vector<QAccessibleInterface*> result;
        for (const int i : visualOrder(places)) {
            result.push_back(children[static_cast<std::size_t>(i)]);
        }
        return result;
    }
};

// A trackbar as the percent of its range, as the dialog labels its ends 0% and 100%.
class TrackbarReading : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit TrackbarReading(QSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    // Qt reaches the value interface only through this cast; without it the percent methods below
    // would not be found.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) {
            return QString("%1%").arg(percent());
        }
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return percent(); }
    void setCurrentValue(const QVariant& value) override {
        // Computed in double, so a range wider than an int does not overflow. With a slider from
        // 10 to 60, a wanted 30 gives 10 + 30 * 50 / 100 = 25.
        const double range = static_cast<double>(slider()->maximum()) - slider()->minimum();
        const double wanted = std::clamp(value.toDouble(), 0.0, 100.0);
        slider()->setValue(slider()->minimum() +
                           static_cast<int>(std::lround(wanted * range / 100)));
    }
    QVariant maximumValue() const override { return 100; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

  private:
    QSlider* slider() const { return static_cast<QSlider*>(widget()); }

    int percent() const {
        const double range = static_cast<double>(slider()->maximum()) - slider()->minimum();
        // A slider whose ends coincide has no percent to compute; returning 0 avoids the division
        // by zero.
        if (range <= 0) {
            return 0;
        }
        return static_cast<int>(
            std::lround((slider()->value() - slider()->minimum()) * 100.0 / range));
    }
};

// Qt takes ownership of the interface returned; null leaves the object to Qt's other factories and
// its built-in readings.
QAccessibleInterface* readingOf(const QString& className, QObject* object) {
    // The window port's classes have no meta-object of their own: they ask as QWidget.
    if (className == QLatin1String("QWidget")) {
        if (auto* window = dynamic_cast<TemplateWindow*>(object)) {
            return new WindowReading(window);
        }
        if (auto* chart = dynamic_cast<ChartHost*>(object)) {
            return new QAccessibleWidget(chart, QAccessible::Chart);
        }
    }
    if (className == QLatin1String("QSlider")) {
        auto* slider = qobject_cast<QSlider*>(object);
        // Sliders in other windows keep Qt's own reading.
        if (slider != nullptr && dynamic_cast<TemplateWindow*>(slider->window()) != nullptr) {
            return new TrackbarReading(slider);
        }
    }
    return nullptr;
}

}  // namespace

// Sorts by top edge, gathers rows, then sorts each row by left edge. Take a label at left 10, top
// 12, height 20, a field at left 80, top 10, height 24, and a button at left 10, top 50, height
// 20. The field comes first by top and opens a row; both middles are 22, so the label joins it.
// The button opens a second row, and the result is label, field, button.
std::vector<int> visualOrder(const std::vector<QRect>& rects) {
    std::vector<int> byTop(rects.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(), [&](int a, int b) {
        return rects[a].top() != rects[b].top() ? rects[a].top() < rects[b].top()
                                                : rects[a].left() < rects[b].left();
    });
    std::vector<std::vector<int>> rows;
    for (const int i : byTop) {
        bool placed = false;
        for (std::vector<int>& row : rows) {
            // Compared with the row's first control only, so a chain of controls each a little
            // lower than the last cannot stretch one row downwards.
            const QRect& first = rects[static_cast<std::size_t>(row.front())];
            if (shareARow(rects[i], first)) {
                row.push_back(i);
                placed = true;
                break;
            }
        }
        if (!placed) {
            rows.push_back({i});
        }
    }
    std::vector<int> order;
    for (std::vector<int>& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [&](int a, int b) { return rects[a].left() < rects[b].left(); });
        order.insert(order.end(), row.begin(), row.end());
    }
    return order;
}

void installWindowAccessibility() {
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(readingOf);
    }
}
