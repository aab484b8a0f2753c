#include "platform/qt/TemplateWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimerEvent>
#include <QValidator>
#include <QWindow>
#include <utility>

#include "platform/qt/ChartHost.h"
#include "platform/qt/DropDownList.h"
#include "platform/qt/GroupFrame.h"
#include "platform/qt/NativeWindowWatch.h"
#include "platform/qt/QtWindowSystem.h"
#include "platform/qt/SegmentedProgressBar.h"
#include "platform/qt/SunkenIconButton.h"

namespace {

// The characters whose mean width is a font's average character width for dialog units.
const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

QPixmap resourcePixmap(ControlKind kind, const char* name) {
    if (kind == ControlKind::Icon) {
        return QPixmap(QString(":/icons/%1-32.png").arg(name));
    }
    return QPixmap(QString(":/bitmaps/%1.png").arg(name));
}

QLabel* makeLabel(QWidget* parent, const char* text, Qt::Alignment alignment, bool sunken) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    if (sunken) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        label->setIndent(2);
    }
    return label;
}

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

TemplateWindow::TemplateWindow(QtWindowSystem& system, WindowHandle handle,
                               const WindowTemplate& tpl, WindowProcedure procedure, QWidget* owner,
                               bool dialog)
    : QWidget(owner,
              dialog ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint : Qt::Window),
      system_(system),
      handle_(handle),
      procedure_(procedure),
      dialog_(dialog) {
    QFont font(QString::fromUtf8(tpl.fontFace));
    font.setPointSize(tpl.fontPoints);
    setFont(font);
    const QFontMetrics metrics(font);
    baseX_ = (metrics.horizontalAdvance(QString::fromLatin1(alphabet)) / 26 + 1) / 2;
    baseY_ = metrics.height();
    if (dialog && tpl.systemMenu) {
        setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    }
    setWindowTitle(QString::fromUtf8(tpl.caption));
    setWindowIcon(system.productIcon());
    setAutoFillBackground(true);
    for (const ControlTemplate& control : tpl.controls) {
        addControl(control);
    }
    // A screen reader names a control by the static text that stands for it.
    for (const auto& [label, id] : labelsFor_) {
        label->setBuddy(control(id));
    }
    widenCheckBoxesToTheirText();
    // Group boxes lie under the controls inside them, so their frames never cover a
    // control.
    for (QGroupBox* group : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) {
        group->lower();
    }
    const QSize client(unitsToX(tpl.width), unitsToY(tpl.height));
    resize(client);
    if (!tpl.resizable) {
        setFixedSize(client);
    } else {
        // X11 window sizes are 16-bit: a larger request would not be honoured anyway.
        setMaximumSize(largestX11Window, largestX11Window);
    }
    move(tpl.x, tpl.y);
    lastSize_ = client;
    // An uncovered part is painted as a full paint would paint it, from the current state;
    // the minimum size and a pending placement follow the frame the window manager adds.
    watch_ = new NativeWindowWatch(
        *this, [this] { requestPaint(); }, [this] { frameChanged(); });
}

TemplateWindow::TemplateWindow(QtWindowSystem& system, WindowHandle handle,
                               WindowProcedure procedure, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags),
      system_(system),
      handle_(handle),
      procedure_(procedure),
      dialog_(false) {
    watch_ = new NativeWindowWatch(
        *this, [this] { requestPaint(); }, [this] { frameChanged(); });
}

void TemplateWindow::addControl(const ControlTemplate& c) {
    const QRect geometry(unitsToX(c.x), unitsToY(c.y), unitsToX(c.width), unitsToY(c.height));
    const int id = c.id;
    QWidget* widget = nullptr;
    switch (c.kind) {
        case ControlKind::DefaultPushButton:
        case ControlKind::PushButton: {
            auto* button = new QPushButton(QString::fromUtf8(c.text), this);
            button->setDefault(c.kind == ControlKind::DefaultPushButton);
            if (c.kind == ControlKind::DefaultPushButton) {
                // A later default button takes the part over from an earlier one.
                if (auto* earlier = qobject_cast<QPushButton*>(control(defaultButton_))) {
                    earlier->setDefault(false);
                }
                defaultButton_ = id;
            }
            button->setAutoDefault(false);
            if (!dialog_) {
                button->installEventFilter(this);  // Enter presses no button of a window
            }
            QObject::connect(button, &QPushButton::clicked, this, [this, id] {
                send(WindowMessage{MessageKind::Command, id, NOTIFY_CLICKED});
            });
            widget = button;
            break;
        }
        case ControlKind::Label:
            widget = makeLabel(this, c.text, Qt::AlignLeft, false);
            break;
        case ControlKind::RightLabel:
            widget = makeLabel(this, c.text, Qt::AlignRight, false);
            break;
        case ControlKind::CentredLabel:
            widget = makeLabel(this, c.text, Qt::AlignHCenter, false);
            break;
        case ControlKind::ValueField:
            widget = makeLabel(this, c.text, Qt::AlignLeft, true);
            break;
        case ControlKind::CentredValue:
            widget = makeLabel(this, c.text, Qt::AlignHCenter, true);
            break;
        case ControlKind::GroupBox:
            widget = new GroupFrame(QString::fromUtf8(c.text), this);
            break;
        case ControlKind::DropDownList: {
            auto* box = new DropDownList(this, geometry.height());
            // Only a choice of the user's notifies, as a drop-down list does.
            QObject::connect(box, &QComboBox::activated, this, [this, id] {
                send(WindowMessage{MessageKind::Command, id, NOTIFY_SELECTION_CHANGED});
            });
            box->setGeometry(geometry.x(), geometry.y(), geometry.width(),
                             box->sizeHint().height());
            controls_[id] = box;
            return;
        }
        case ControlKind::Icon:
        case ControlKind::Bitmap:
        case ControlKind::Picture: {
            auto* label = new QLabel(this);
            const QPixmap pixmap = resourcePixmap(c.kind, c.text);
            label->setPixmap(pixmap);
            if (c.kind == ControlKind::Picture) {
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
                label->setAlignment(Qt::AlignCenter);
                widget = label;
                break;
            }
            // Icon and bitmap controls take the size of their picture.
            label->setGeometry(geometry.x(), geometry.y(), pixmap.width(), pixmap.height());
            controls_[id] = label;
            return;
        }
        case ControlKind::Frame: {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
            widget = frame;
            break;
        }
        case ControlKind::ChartHost: {
            auto* host = new ChartHost(this);
            chartHosts_[id] = host;
            widget = host;
            break;
        }
        case ControlKind::VerticalProgressBar: {
            auto* bar = new SegmentedProgressBar(this);
            bar->setAccessibleName(QString::fromUtf8(c.text));
            widget = bar;
            break;
        }
        case ControlKind::IconButton: {
            auto* button = new SunkenIconButton(this);
            button->setAccessibleName(QString::fromUtf8(c.text));
            button->setAutoDefault(false);
            QObject::connect(button, &QPushButton::clicked, this, [this, id] {
                send(WindowMessage{MessageKind::Command, id, NOTIFY_CLICKED});
            });
            widget = button;
            break;
        }
        case ControlKind::Edit:
        case ControlKind::NumberEdit: {
            auto* edit = new QLineEdit(this);
            if (c.kind == ControlKind::NumberEdit) {
                edit->setValidator(new DigitsOnly(edit));
            }
            // The user's changes only, as the program's own texts send nothing.
            QObject::connect(edit, &QLineEdit::textEdited, this, [this, id] {
                send(WindowMessage{MessageKind::Command, id, NOTIFY_TEXT_CHANGED});
            });
            widget = edit;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(QString::fromUtf8(c.text), this);
            QObject::connect(box, &QCheckBox::clicked, this, [this, id] {
                send(WindowMessage{MessageKind::Command, id, NOTIFY_CLICKED});
            });
            widget = box;
            break;
        }
        case ControlKind::Trackbar: {
            auto* slider = new QSlider(Qt::Horizontal, this);
            slider->setTickPosition(QSlider::NoTicks);
            slider->setRange(0, 100);
            slider->setPageStep(20);  // a fifth of the range
            widget = slider;
            break;
        }
    }
    widget->setGeometry(geometry);
    if (c.disabled) {
        widget->setEnabled(false);
    }
    if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && c.labelFor != -1) {
        labelsFor_.emplace_back(label, c.labelFor);
    }
    if (id != -1) {
        controls_[id] = widget;
    }
}

void TemplateWindow::widenCheckBoxesToTheirText() {
    // This font may need more room than the template's font did: a check box whose text
    // would be cut grows toward its text's width, up to the next control on its row.
    const QList<QWidget*> siblings = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QCheckBox* box : findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly)) {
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

bool TemplateWindow::send(const WindowMessage& message) {
    return procedure_ != nullptr && procedure_(handle_, message);
}

QWidget* TemplateWindow::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

ChartHost* TemplateWindow::chartHost(int id) const {
    const auto found = chartHosts_.find(id);
    return found == chartHosts_.end() ? nullptr : found->second;
}

QComboBox* TemplateWindow::combo(int id) const {
    return qobject_cast<QComboBox*>(control(id));
}

void TemplateWindow::setTimer(int timerId, std::uint32_t intervalMs) {
    killTimer(timerId);
    const int interval = static_cast<int>(std::min<std::uint32_t>(intervalMs, 0x7FFFFFFF));
    // Precise: a coarse timer may fire up to 5 % early, and the run clock would then read
    // a second short now and then.
    qtTimers_[timerId] = startTimer(interval, Qt::PreciseTimer);
}

void TemplateWindow::killTimer(int timerId) {
    const auto found = qtTimers_.find(timerId);
    if (found != qtTimers_.end()) {
        QObject::killTimer(found->second);
        qtTimers_.erase(found);
    }
}

void TemplateWindow::timerEvent(QTimerEvent* event) {
    for (const auto& [systemId, qtId] : qtTimers_) {
        if (qtId == event->timerId()) {
            const int id = systemId;  // the map may change inside the procedure
            send(WindowMessage{MessageKind::Timer, id});
            return;
        }
    }
    QWidget::timerEvent(event);
}

void TemplateWindow::requestPaint() {
    needsPaint_ = true;
    update();
}

void TemplateWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (size() != lastSize_) {
        lastSize_ = size();
        send(WindowMessage{MessageKind::Size, 0, 0, width(), height()});
    }
    requestPaint();  // every size change paints the whole window again
}

void TemplateWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Only an invalidation paints through the procedure; a label's own update does not.
    if (needsPaint_ && !painting_) {
        needsPaint_ = false;
        painting_ = true;
        send(WindowMessage{MessageKind::Paint});
        painting_ = false;
    }
}

void TemplateWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (send(WindowMessage{MessageKind::Close})) {
        return;
    }
    if (dialog_) {
        send(WindowMessage{MessageKind::Command, ID_CANCEL});  // a dialog closes by Cancel
    } else {
        system_.destroyWindow(handle_);
    }
}

// A window that is not a dialog has no keyboard navigation: Tab and the arrow keys leave
// the focus where it is.
bool TemplateWindow::focusNextPrevChild(bool next) {
    return dialog_ && QWidget::focusNextPrevChild(next);
}

bool TemplateWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            return true;  // a button reacts to Space only; Enter belongs to dialogs
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TemplateWindow::keyPressEvent(QKeyEvent* event) {
    if (dialog_ && event->key() == Qt::Key_Escape) {
        send(WindowMessage{MessageKind::Command, ID_CANCEL});
    } else if (dialog_ && defaultButton_ != -1 &&
               (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        send(WindowMessage{MessageKind::Command, defaultButton_});
    } else {
        QWidget::keyPressEvent(event);
    }
}

int TemplateWindow::runModal() {
    QEventLoop loop;
    modalLoop_ = &loop;
    // Modal to its owner only, as a dialog disables just the window that owns it: the
    // program's other windows, such as the help window, stay usable.
    const bool owned = windowHandle() != nullptr && windowHandle()->transientParent() != nullptr;
    setWindowModality(owned ? Qt::WindowModal : Qt::ApplicationModal);
    show();
    const int result = loop.exec();
    modalLoop_ = nullptr;
    hide();
    return result;
}

void TemplateWindow::finish(int result) {
    if (modalLoop_ != nullptr) {
        modalLoop_->exit(result);
    }
}

void TemplateWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!send(WindowMessage{MessageKind::DoubleClick})) {
        QWidget::mouseDoubleClickEvent(event);
    }
}

void TemplateWindow::setMinimumWholeSize(int width, int height) {
    minimumWhole_ = QSize(width, height);
    applyMinimumSize();
}

void TemplateWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!dialog_ && focusWidget() == nullptr) {
        setFocus();  // the window itself, not its first control, as no dialog navigation runs
    }
    applyMinimumSize();
    requestPaint();
}

void TemplateWindow::applyMinimumSize() {
    if (minimumWhole_.isEmpty()) {
        return;
    }
    // The limit is for the whole window; the frame, once known, is not client area.
    const QMargins frame = watch_->frame();
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    setMinimumSize((minimumWhole_ - frameSize).expandedTo(QSize(1, 1)));
}

void TemplateWindow::frameChanged() {
    applyMinimumSize();
    if (placement_ != nullptr) {
        const WindowPlacement place = std::exchange(placement_, nullptr);
        place(handle_, placementReference_);
    } else if (std::exchange(templatePlacementPending_, false)) {
        placeAtTemplatePosition();
    }
}

void TemplateWindow::placeInOwner(QWidget* owner, QPoint offset) {
    placementOwner_ = owner;
    placementOffset_ = offset;
    templatePlacementPending_ = true;
    placeAtTemplatePosition();
}

void TemplateWindow::placeAtTemplatePosition() {
    if (placementOwner_ == nullptr) {
        return;
    }
    QPoint position = placementOwner_->mapToGlobal(placementOffset_);
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        const QRect work = screen->availableGeometry();
        const QSize whole = wholeGeometry().size();
        position.setX(
            std::max(std::min(position.x(), work.right() + 1 - whole.width()), work.left()));
        position.setY(
            std::max(std::min(position.y(), work.bottom() + 1 - whole.height()), work.top()));
    }
    if (watch_->frame().isNull()) {
        move(position);  // no frame from the window manager yet: Qt places its own frame
    } else {
        moveWhole(position.x(), position.y());
    }
}

QRect TemplateWindow::wholeGeometry() const {
    return geometry().marginsAdded(watch_->frame());
}

void TemplateWindow::moveWhole(int x, int y) {
    if (windowHandle() == nullptr) {
        move(x, y);  // before its native window exists Qt places the frame itself
        return;
    }
    const QMargins frame = watch_->frame();
    setGeometry(QRect(QPoint(x + frame.left(), y + frame.top()), size()));
}

void TemplateWindow::placeAgainWhenFramed(WindowHandle reference, WindowPlacement place) {
    templatePlacementPending_ = false;  // the procedure's own placement takes over
    placement_ = place;
    placementReference_ = reference;
}
