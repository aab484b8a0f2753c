#include "platform/qt/TemplateControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QValidator>
#include <algorithm>

#include "platform/WindowSystem.h"
#include "platform/qt/ChartHost.h"
#include "platform/qt/DropDownList.h"
#include "platform/qt/GroupFrame.h"
#include "platform/qt/PngImage.h"
#include "platform/qt/SegmentedProgressBar.h"
#include "platform/qt/SunkenIconButton.h"

namespace {

// Lets the user type and paste digits only, as a number edit does. Whatever other
// characters the program put into the text (set with the validator taken off) may stay
// or be deleted.
class DigitsOnly : public QValidator {
  public:
    explicit DigitsOnly(QLineEdit* edit) : QValidator(edit) {
        // Every text that stood in the edit, set by the program or accepted here.
        QObject::connect(edit, &QLineEdit::textChanged, this,
                         [this](const QString& text) { current_ = text; });
    }

    State validate(QString& input, int&) const override {
        // Acceptable when the characters besides digits are those of the current text with
        // some taken out: the change added no other character.
        const QString before = nonDigits(current_);
        qsizetype next = 0;
        for (const QChar c : nonDigits(input)) {
            while (next < before.size() && before[next] != c) {
                ++next;
            }
            if (next == before.size()) {
                return Invalid;
            }
            ++next;
        }
        return Acceptable;
    }

  private:
    static QString nonDigits(const QString& text) {
        QString rest;
        for (const QChar c : text) {
            if (c < u'0' || c > u'9') {
                rest += c;
            }
        }
        return rest;
    }

    QString current_;
};

}  // namespace

TemplateControls::TemplateControls(QWidget& window, ToPixels toPixels, Command command,
                                   QObject* keyFilter)
    : window_(window),
      toPixels_(std::move(toPixels)),
      command_(std::move(command)),
      keyFilter_(keyFilter) {}

void TemplateControls::build(std::span<const ControlTemplate> controls) {
    for (const ControlTemplate& c : controls) {
        add(c);
    }
    // A screen reader names a control by the static text that stands for it.
    for (const auto& [label, id] : labelsFor_) {
        label->setBuddy(control(id));
    }
    widenCheckBoxesToTheirText();
    // Group boxes lie under the controls inside them, so their frames never cover a
    // control.
    for (QGroupBox* group : window_.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        group->lower();
    }
}

QWidget* TemplateControls::add(const ControlTemplate& c) {
    QRect geometry = toPixels_(c);
    QWidget* widget = nullptr;
    switch (c.kind) {
        case ControlKind::DefaultPushButton:
        case ControlKind::PushButton:
            widget = pushButton(c);
            break;
        case ControlKind::IconButton:
            widget = iconButton(c);
            break;
        case ControlKind::Label:
        case ControlKind::RightLabel:
        case ControlKind::CentredLabel:
        case ControlKind::ValueField:
        case ControlKind::CentredValue:
            widget = staticText(c);
            break;
        case ControlKind::GroupBox:
            widget = new GroupFrame(QString::fromUtf8(c.text), &window_);
            break;
        case ControlKind::DropDownList:
            widget = dropDownList(c, geometry);
            break;
        case ControlKind::Icon:
        case ControlKind::Bitmap:
        case ControlKind::Picture:
            widget = picture(c, geometry);
            break;
        case ControlKind::Frame:
            widget = frame();
            break;
        case ControlKind::ChartHost:
            widget = chart(c);
            break;
        case ControlKind::VerticalProgressBar:
            widget = progressBar(c);
            break;
        case ControlKind::Edit:
        case ControlKind::NumberEdit:
            widget = edit(c);
            break;
        case ControlKind::CheckBox:
            widget = checkBox(c);
            break;
        case ControlKind::Trackbar:
            widget = trackbar();
            break;
    }
    finish(widget, c, geometry);
    return widget;
}

// The one ending of every kind of control.
void TemplateControls::finish(QWidget* widget, const ControlTemplate& c, const QRect& geometry) {
    widget->setGeometry(geometry);
    if (c.disabled) {
        widget->setEnabled(false);
    }
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && c.labelFor != -1) {
        labelsFor_.emplace_back(label, c.labelFor);
    }
    if (c.id != -1) {
        controls_[c.id] = widget;
    }
}

QWidget* TemplateControls::pushButton(const ControlTemplate& c) {
    auto* button = new QPushButton(QString::fromUtf8(c.text), &window_);
    const int id = c.id;
    if (c.kind == ControlKind::DefaultPushButton) {
        button->setDefault(true);
        // A later default button takes the part over from an earlier one.
        if (auto* earlier = qobject_cast<QPushButton*>(control(defaultButton_))) {
            earlier->setDefault(false);
        }
        defaultButton_ = id;
    }
    return clickable(button, id);
}

QWidget* TemplateControls::clickable(QPushButton* button, int id) {
    button->setAutoDefault(false);
    if (keyFilter_ != nullptr) {
        button->installEventFilter(keyFilter_);
    }
    QObject::connect(button, &QPushButton::clicked, &window_,
                     [this, id] { command_(id, NOTIFY_CLICKED); });
    return button;
}

QWidget* TemplateControls::iconButton(const ControlTemplate& c) {
    auto* button = new SunkenIconButton(&window_);
    const int id = c.id;
    button->setAccessibleName(QString::fromUtf8(c.text));
    return clickable(button, id);
}

QWidget* TemplateControls::staticText(const ControlTemplate& c) {
    auto* label = new QLabel(QString::fromUtf8(c.text), &window_);
    Qt::Alignment alignment = Qt::AlignLeft;
    if (c.kind == ControlKind::RightLabel) {
        alignment = Qt::AlignRight;
    } else if (c.kind == ControlKind::CentredLabel || c.kind == ControlKind::CentredValue) {
        alignment = Qt::AlignHCenter;
    }
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    if (c.kind == ControlKind::ValueField || c.kind == ControlKind::CentredValue) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        label->setIndent(2);
    }
    return label;
}

QWidget* TemplateControls::dropDownList(const ControlTemplate& c, QRect& geometry) {
    // The template's height is that of the field and its dropped list together.
    auto* box = new DropDownList(&window_, geometry.height());
    const int id = c.id;
    // Only a choice of the user's notifies, as a drop-down list does.
    QObject::connect(box, &QComboBox::activated, &window_,
                     [this, id] { command_(id, NOTIFY_SELECTION_CHANGED); });
    geometry.setHeight(box->sizeHint().height());
    return box;
}

QWidget* TemplateControls::picture(const ControlTemplate& c, QRect& geometry) {
    auto* label = new QLabel(&window_);
    const QPixmap pixmap = QPixmap::fromImage(
        readPng(c.kind == ControlKind::Icon ? QString(":/icons/%1-32.png").arg(c.text)
                                            : QString(":/bitmaps/%1.png").arg(c.text)));
    label->setPixmap(pixmap);
    if (c.kind == ControlKind::Picture) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setAlignment(Qt::AlignCenter);
    } else {
        geometry.setSize(pixmap.size());  // icon and bitmap controls take their picture's size
    }
    return label;
}

QWidget* TemplateControls::edit(const ControlTemplate& c) {
    auto* edit = new QLineEdit(&window_);
    const int id = c.id;
    if (c.kind == ControlKind::NumberEdit) {
        edit->setValidator(new DigitsOnly(edit));
    }
    // The user's changes only, as the program's own texts send nothing.
    QObject::connect(edit, &QLineEdit::textEdited, &window_,
                     [this, id] { command_(id, NOTIFY_TEXT_CHANGED); });
    return edit;
}

QWidget* TemplateControls::checkBox(const ControlTemplate& c) {
    auto* box = new QCheckBox(QString::fromUtf8(c.text), &window_);
    const int id = c.id;
    // Every change of the mark by the user: a click, Space or a screen reader's toggle
    // action. The program's own changes are made with the signals blocked.
    QObject::connect(box, &QCheckBox::toggled, &window_,
                     [this, id] { command_(id, NOTIFY_CLICKED); });
    return box;
}

QWidget* TemplateControls::trackbar() {
    auto* slider = new QSlider(Qt::Horizontal, &window_);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setRange(0, 100);
    slider->setPageStep(20);  // a fifth of the range
    return slider;
}

QWidget* TemplateControls::frame() {
    auto* frame = new QFrame(&window_);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    return frame;
}

QWidget* TemplateControls::chart(const ControlTemplate& c) {
    auto* host = new ChartHost(&window_);
    chartHosts_[c.id] = host;
    return host;
}

QWidget* TemplateControls::progressBar(const ControlTemplate& c) {
    auto* bar = new SegmentedProgressBar(&window_);
    bar->setAccessibleName(QString::fromUtf8(c.text));
    return bar;
}

void TemplateControls::widenCheckBoxesToTheirText() {
    // This font may need more room than the template's font did: a check box whose text
    // would be cut grows toward its text's width, up to the next control on its row.
    const QList<QWidget*> siblings = window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QCheckBox* box : window_.findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
        QRect wanted = box->geometry();
        wanted.setWidth(std::max(wanted.width(), box->sizeHint().width()));
        for (const QWidget* other : siblings) {
            const QRect beside = other->geometry();
            if (other != box && beside.left() >= box->geometry().right() &&
                beside.top() <= wanted.bottom() && beside.bottom() >= wanted.top()) {
                wanted.setRight(std::min(wanted.right(), beside.left() - 1));
            }
        }
        box->setGeometry(wanted);
    }
}

QWidget* TemplateControls::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

ChartHost* TemplateControls::chartHost(int id) const {
    const auto found = chartHosts_.find(id);
    return found == chartHosts_.end() ? nullptr : found->second;
}
