#include "platform/qt/TemplateWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>
#include <algorithm>

#include "platform/qt/ChartHost.h"
#include "platform/qt/FirstFrame.h"
#include "platform/qt/FontFaces.h"
#include "platform/qt/NativeWindowWatch.h"
#include "platform/qt/QtWindowSystem.h"

namespace {

// The characters whose mean width is a font's average character width for dialog units.
const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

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
    QFont font(fontFace(tpl.fontFace));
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
    controls_ = std::make_unique<TemplateControls>(
        *this,
        [this](const ControlTemplate& c) {
            return QRect(unitsToX(c.x), unitsToY(c.y), unitsToX(c.width), unitsToY(c.height));
        },
        [this](int id, int notification) {
            // A hidden window takes no commands: a screen reader may still reach its
            // controls.
            if (isVisible()) {
                send(WindowMessage{MessageKind::Command, id, notification});
            }
        },
        this);
    controls_->build(tpl.controls);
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
    watchNativeWindow();
}

TemplateWindow::TemplateWindow(QtWindowSystem& system, WindowHandle handle,
                               WindowProcedure procedure, QWidget* owner, Qt::WindowFlags flags)
    : QWidget(owner, flags),
      system_(system),
      handle_(handle),
      procedure_(procedure),
      dialog_(false) {
    controls_ = std::make_unique<TemplateControls>(
        *this, [](const ControlTemplate&) { return QRect(); }, [](int, int) {}, nullptr);
    watchNativeWindow();
}

void TemplateWindow::watchNativeWindow() {
    // An uncovered part is painted as a full paint would paint it, from the current state;
    // the minimum size and a pending placement follow the frame the window manager adds.
    watch_ = new NativeWindowWatch(
        *this, [this] { requestPaint(); }, [this] { frameChanged(); });
    placement_ = std::make_unique<FramedPlacement>(*this, *watch_);
}

bool TemplateWindow::send(const WindowMessage& message) {
    return procedure_ != nullptr && procedure_(handle_, message);
}

QWidget* TemplateWindow::control(int id) const {
    return controls_->control(id);
}

ChartHost* TemplateWindow::chartHost(int id) const {
    return controls_->chartHost(id);
}

QComboBox* TemplateWindow::combo(int id) const {
    return qobject_cast<QComboBox*>(control(id));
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
    if (isWindow()) {
        firstFrame::painted();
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

// The window watches the keys of its push buttons.
bool TemplateWindow::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    if (button != nullptr && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // In a dialog the focused push button takes the default's part while it has
            // the focus: Enter presses it. A window's buttons react to Space only.
            if (dialog_) {
                button->click();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TemplateWindow::keyPressEvent(QKeyEvent* event) {
    if (dialog_ && event->key() == Qt::Key_Escape) {
        send(WindowMessage{MessageKind::Command, ID_CANCEL});
    } else if (dialog_ && controls_->defaultButton() != -1 &&
               (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        send(WindowMessage{MessageKind::Command, controls_->defaultButton()});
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
    placement_->frameChanged();
}
