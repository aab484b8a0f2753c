/*
 * Windows are known outside by handles and controls by template ids; each call looks the handle up
 * in windows_ and acts on the Qt widget found there. A handle that is not in the map makes a call
 * do nothing or return a neutral value, such as an empty rectangle or null. Creating a window
 * enters it in the map before its procedure gets Create, and destroying it sends Destroy before
 * the entry goes, so the procedure can use its own handle throughout. Timer ticks come back the
 * same way, from timers_ through the map to the window's send(). Quitting depends on inLoop_ and
 * quitCode_, which runMessageLoop and postQuit share.
 */
#include "platform/qt/QtWindowSystem.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/qt/ChartHost.h"
#include "platform/qt/DropDownList.h"
#include "platform/qt/FontFaces.h"
#include "platform/qt/PngImage.h"
#include "platform/qt/PopupWindow.h"
#include "platform/qt/SegmentedProgressBar.h"
#include "platform/qt/TemplateWindow.h"
#include "platform/qt/WindowAccessibility.h"

namespace {

// A Qt rectangle as the port's: right and bottom just past the last pixel.
Rect rectOf(const QRect& r) {
    // QRect::right() is the last pixel itself, so the sum is used instead: a rectangle at 10 that
    // is 30 wide has right() 39, while this gives 40, and right minus left is the width again.
    return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

}  // namespace

// The QApplication must exist before this runs, since pixmaps are made here and application-wide
// settings changed.
QtWindowSystem::QtWindowSystem()
    : timers_([this](WindowHandle handle, int timerId) {
          // The window is looked up at each tick, so a tick that arrives after its window left the
          // map is dropped.
          if (TemplateWindow* w = window(handle)) {
              w->send(WindowMessage{MessageKind::Timer, timerId});
          }
      }) {
    // The templates' fonts, by fonts of the same metrics that Linux has.
    installFontSubstitutes();
    // All sizes go into one QIcon, from which Qt takes the best fit for each place it draws the
    // icon.
    for (const int size : {16, 32, 48, 64}) {
        icon_.addPixmap(QPixmap::fromImage(readPng(QString(":/icons/QUENVOR-%1.png").arg(size))));
    }
    QApplication::setQuitOnLastWindowClosed(false);  // the program ends by its own quit
    QApplication::setWindowIcon(icon_);
    DropDownList::installListStyle();  // before any window is made
    installWindowAccessibility();
}

QtWindowSystem::~QtWindowSystem() {
    for (auto& [handle, window] : windows_) {
        delete window;
    }
}

TemplateWindow* QtWindowSystem::window(WindowHandle handle) const {
    const auto found = windows_.find(handle);
    return found == windows_.end() ? nullptr : found->second;
}

// Null stays null in the conversion, so an owner handle that is not in the map gives a new window
// no Qt parent.
QWidget* QtWindowSystem::widget(WindowHandle handle) const {
    return window(handle);
}

QWidget* QtWindowSystem::control(WindowHandle handle, int controlId) const {
    TemplateWindow* w = window(handle);
    return w == nullptr ? nullptr : w->control(controlId);
}

WindowHandle QtWindowSystem::createWindow(const WindowTemplate& tpl, WindowProcedure procedure,
                                          WindowHandle owner) {
    // Handles are only counted up, so an old handle does not come to mean a newer window.
    const WindowHandle handle = next_++;
    auto* created = new TemplateWindow(*this, handle, tpl, procedure, widget(owner), false);
    // Entered before Create is sent: the procedure sets up its controls by handle, and those calls
    // would find nothing otherwise.
    windows_[handle] = created;
    created->send(WindowMessage{MessageKind::Create});
    // Sent after Create, so that a layout done on Size finds what Create has set up. The width and
    // height are those of the client area, without the window manager's frame.
    created->send(WindowMessage{MessageKind::Size, 0, 0, created->width(), created->height()});
    return handle;
}

void QtWindowSystem::destroyWindow(WindowHandle handle) {
    TemplateWindow* w = window(handle);
    // The second test stops re-entry: a procedure that destroys its own window while handling
    // Destroy, or an owned window that destroys its owner from there, returns here instead of
    // starting the sequence again.
    if (w == nullptr || destroying_.count(handle) != 0) {
        return;
    }
    destroying_.insert(handle);
    // The windows it owns go first, so none of them outlives what it relies on.
    std::vector<WindowHandle> owned;
    // The handles are collected first because destroyWindow erases from windows_, which must not
    // happen under this iteration. Dialogs from runDialog have no Qt parent, so they are not found
    // here and end through their own loop.
    for (const auto& [other, ownedWindow] : windows_) {
        if (ownedWindow->parentWidget() == w) {
            owned.push_back(other);
        }
    }
    // An owned window may already be gone by its turn, taken along by an earlier one's Destroy;
    // the call then finds no window and returns.
    for (const WindowHandle other : owned) {
        destroyWindow(other);
    }
    // The handle is still in the map at this point, so the procedure can read its controls one
    // last time. After the erase below, lookups for it find nothing.
    w->send(WindowMessage{MessageKind::Destroy});
    w->detachProcedure();
    destroying_.erase(handle);
    windows_.erase(handle);
    // Done after the procedure has handled Destroy, so that a timer it set meanwhile goes too.
    timers_.killAll(handle);
    w->hide();
    w->deleteLater();  // it may be inside one of its own signals
}

// Returns only when the dialog has ended: runModal() runs a nested event loop, and endDialog
// passes the result to finish() on the same window. Other windows' messages and timers can be
// handled meanwhile.
int QtWindowSystem::runDialog(const WindowTemplate& tpl, WindowProcedure procedure,
                              WindowHandle owner) {
    const WindowHandle handle = next_++;
    // No Qt parent: the owner may be destroyed while the dialog runs (a SIGTERM ends the
    // program from inside its loop) and must not take the dialog with it. It is only the
    // owner's transient for the window manager, and modal to it.
    auto* dialog = new TemplateWindow(*this, handle, tpl, procedure, nullptr, true);
    if (QWidget* ownerWidget = widget(owner); ownerWidget != nullptr) {
        dialog->winId();  // makes its native window, to which the hint belongs
        // A widget that has no native window yet has a null windowHandle(), as an owner that was
        // never shown may; the hint is then left out.
        if (dialog->windowHandle() != nullptr && ownerWidget->windowHandle() != nullptr) {
            dialog->windowHandle()->setTransientParent(ownerWidget->windowHandle());
        }
        // A dialog's template position counts from the top-left corner of its owner's
        // client area. It is kept on the screen, and placed again once the window manager
        // has framed it.
        dialog->placement().placeInOwner(ownerWidget,
                                         QPoint(dialog->unitsToX(tpl.x), dialog->unitsToY(tpl.y)));
    }
    windows_[handle] = dialog;
    // Unlike createWindow, this sends no Size message of its own after Create.
    dialog->send(WindowMessage{MessageKind::Create});
    const int result = dialog->runModal();
    dialog->send(WindowMessage{MessageKind::Destroy});
    windows_.erase(handle);
    dialog->deleteLater();
    return result;
}

void QtWindowSystem::endDialog(WindowHandle dialog, int result) {
    if (TemplateWindow* w = window(dialog)) {
        w->finish(result);
    }
}

Rect QtWindowSystem::windowRect(WindowHandle handle) {
    TemplateWindow* w = window(handle);
    if (w == nullptr) {
        return Rect{0, 0, 0, 0};
    }
    return rectOf(w->placement().wholeGeometry());
}

void QtWindowSystem::moveWindow(WindowHandle handle, int x, int y) {
    if (TemplateWindow* w = window(handle)) {
        w->placement().moveWhole(x, y);
    }
}

void QtWindowSystem::placeAgainWhenFramed(WindowHandle handle, WindowHandle reference,
                                          WindowPlacement place) {
    if (TemplateWindow* w = window(handle)) {
        // The callback keeps the two handles and no window pointers, so a window destroyed before
        // the frame arrives leaves nothing dangling in it.
        w->placement().placeAgainWhenFramed(
            [place, handle, reference] { place(handle, reference); });
    }
}

Rect QtWindowSystem::screenRect() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The whole primary screen, including the room that desktop panels take up. Without a screen
    // the rectangle is empty.
    const QSize size = screen == nullptr ? QSize(0, 0) : screen->size();
    return Rect{0, 0, size.width(), size.height()};
}

void QtWindowSystem::showWindow(WindowHandle handle, bool visible) {
    if (visible && destroying_.count(handle) != 0) {
        return;  // an owned window's end shows its owner, which is going away itself
    }
    if (TemplateWindow* w = window(handle)) {
        w->setVisible(visible);
    }
}

void QtWindowSystem::setTitle(WindowHandle handle, const char* title) {
    if (TemplateWindow* w = window(handle)) {
        const QString text = QString::fromUtf8(title);
        // An unchanged title is not set again, so calling this repeatedly with the same text costs
        // only the comparison.
        if (w->windowTitle() != text) {
            w->setWindowTitle(text);
        }
    }
}

Rect QtWindowSystem::clientRect(WindowHandle handle) {
    TemplateWindow* w = window(handle);
    // Counted from the client area's own corner, so left and top are 0 and right and bottom equal
    // the width and height.
    return w == nullptr ? Rect{0, 0, 0, 0} : Rect{0, 0, w->width(), w->height()};
}

void QtWindowSystem::setMinimumSize(WindowHandle handle, int width, int height) {
    if (TemplateWindow* w = window(handle)) {
        w->setMinimumWholeSize(width, height);
    }
}

int QtWindowSystem::runMessageLoop() {
    if (quitCode_) {
        // The exchange empties quitCode_ as it takes the code out: after postQuit(3) this returns
        // 3 without entering exec(), and a later run of the loop is not ended by the same request.
        return *std::exchange(quitCode_, std::nullopt);  // quit before the loop began
    }
    // Set just around exec(), so that postQuit can tell whether there is a main loop for its exit
    // to end.
    inLoop_ = true;
    const int code = QApplication::exec();
    inLoop_ = false;
    return code;
}

void QtWindowSystem::postQuit(int code) {
    // Qt remembers an exit asked outside any loop and ends every later loop at once, the
    // modal loops of message boxes included: keep it for the main loop instead.
    if (inLoop_) {
        // This also ends the loops nested inside exec() on this thread, such as a running
        // dialog's.
        QCoreApplication::exit(code);
    } else {
        // A further call before the loop starts replaces the code, so the last one counts.
        quitCode_ = code;
    }
}

void QtWindowSystem::setTimer(WindowHandle handle, int timerId, std::uint32_t intervalMs) {
    // A timer for a handle that is not in the map is not started, as no window would receive its
    // ticks.
    if (window(handle) != nullptr) {
        timers_.set(handle, timerId, intervalMs);
    }
}

void QtWindowSystem::killTimer(WindowHandle handle, int timerId) {
    timers_.kill(handle, timerId);
}

void QtWindowSystem::enableControl(WindowHandle handle, int controlId, bool enabled) {
    if (QWidget* c = control(handle, controlId)) {
        c->setEnabled(enabled);
    }
}

// The kind of control is found by trying the casts in turn. A null control fails them all, and a
// control whose text is unchanged falls through too. QAbstractButton covers push buttons and check
// boxes alike; drop-down lists are not handled here, though controlText reads them.
void QtWindowSystem::setControlText(WindowHandle handle, int controlId, const char* text) {
    QWidget* c = control(handle, controlId);
    const QString string = QString::fromUtf8(text);
    // An unchanged text is not set again, so that it paints nothing.
    if (auto* label = qobject_cast<QLabel*>(c); label != nullptr && label->text() != string) {
        label->setText(string);
    } else if (auto* button = qobject_cast<QAbstractButton*>(c);
               button != nullptr && button->text() != string) {
        button->setText(string);
    } else if (auto* group = qobject_cast<QGroupBox*>(c);
               group != nullptr && group->title() != string) {
        group->setTitle(string);
    } else if (auto* edit = qobject_cast<QLineEdit*>(c);
               edit != nullptr && edit->text() != string) {
        // The program's text stands as it is, also where the user could not type it.
        const QValidator* validator = edit->validator();
        // Taking the validator off does not delete it, as the edit is its QObject parent.
        // DigitsOnly still hears textChanged from setText and takes the new text as its base:
        // after "12 ms" the user may delete the "ms" or type more digits, but not add an "x".
        edit->setValidator(nullptr);
        edit->setText(string);
        edit->setValidator(validator);
    }
}

std::string QtWindowSystem::controlText(WindowHandle handle, int controlId) {
    QWidget* c = control(handle, controlId);
    if (auto* label = qobject_cast<QLabel*>(c)) {
        return label->text().toStdString();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        return button->text().toStdString();
    }
    if (auto* box = qobject_cast<QComboBox*>(c)) {
        // The selected row's text, empty while no row is selected.
        return box->currentText().toStdString();
    }
    if (auto* group = qobject_cast<QGroupBox*>(c)) {
        return group->title().toStdString();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(c)) {
        return edit->text().toStdString();
    }
    // Reached when there is no such control, or when it is of a kind without text, such as a
    // trackbar.
    return std::string();
}

Rect QtWindowSystem::controlRect(WindowHandle handle, int controlId) {
    QWidget* c = control(handle, controlId);
    if (c == nullptr) {
        return Rect{0, 0, 0, 0};
    }
    // Controls are direct children of their window, so this counts from the client area's corner,
    // the same coordinates that moveControl takes.
    return rectOf(c->geometry());
}

void QtWindowSystem::moveControl(WindowHandle handle, int controlId, int x, int y, int width,
                                 int height) {
    if (QWidget* c = control(handle, controlId)) {
        // A layout that subtracts margins from a small window can arrive at a negative size; a
        // width of -5 becomes 0 here.
        c->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    }
}

void QtWindowSystem::addComboRow(WindowHandle handle, int controlId, const char* text) {
    if (TemplateWindow* w = window(handle); w != nullptr && w->combo(controlId) != nullptr) {
        w->combo(controlId)->addItem(QString::fromUtf8(text));
    }
}

void QtWindowSystem::setComboSelection(WindowHandle handle, int controlId, int row) {
    if (TemplateWindow* w = window(handle); w != nullptr && w->combo(controlId) != nullptr) {
        // This sends no command: the drop-down list's command hangs on activated, which Qt emits
        // for the user's choices and not for setCurrentIndex. Row -1 clears the selection.
        w->combo(controlId)->setCurrentIndex(row);
    }
}

int QtWindowSystem::comboSelection(WindowHandle handle, int controlId) {
    TemplateWindow* w = window(handle);
    // The result is -1 both when there is no such list and when nothing is selected in it.
    return w != nullptr && w->combo(controlId) != nullptr ? w->combo(controlId)->currentIndex()
                                                          : -1;
}

// The unnamed flag has no effect; either value asks for the same repaint.
void QtWindowSystem::invalidate(WindowHandle handle, bool) {
    if (TemplateWindow* w = window(handle)) {
        w->requestPaint();
    }
}

std::unique_ptr<Canvas> QtWindowSystem::paintControl(WindowHandle handle, int controlId) {
    TemplateWindow* w = window(handle);
    // Only chart hosts give a canvas, so callers must be ready for null with any other control.
    ChartHost* host = w == nullptr ? nullptr : w->chartHost(controlId);
    return host == nullptr ? nullptr : host->canvas();
}

int QtWindowSystem::logicalDpiY() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Rounded, not cut off: 95.6 gives 96, where a plain cast would give 95. Without a screen, 96
    // is assumed.
    return screen == nullptr ? 96 : static_cast<int>(std::lround(screen->logicalDotsPerInchY()));
}

void QtWindowSystem::setProgressRange(WindowHandle handle, int controlId, int low, int high) {
    // SegmentedProgressBar declares no Q_OBJECT, so qobject_cast could not tell it from a plain
    // QProgressBar; dynamic_cast can.
    if (auto* bar = dynamic_cast<SegmentedProgressBar*>(control(handle, controlId))) {
        // A high end below the low one is raised to it: 50 and 20 become 50 to 50, an empty span
        // for which the bar draws no blocks.
        bar->setRange(low, std::max(low, high));
    }
}

void QtWindowSystem::setProgressStep(WindowHandle handle, int controlId, int step) {
    if (auto* bar = dynamic_cast<SegmentedProgressBar*>(control(handle, controlId))) {
        bar->setStep(step);
    }
}

void QtWindowSystem::setProgressColours(WindowHandle handle, int controlId, Rgb bar,
                                        Rgb background) {
    if (auto* progress = dynamic_cast<SegmentedProgressBar*>(control(handle, controlId))) {
        progress->setColours(QColor(bar.red, bar.green, bar.blue),
                             QColor(background.red, background.green, background.blue));
    }
}

void QtWindowSystem::setProgressPosition(WindowHandle handle, int controlId, int position) {
    if (auto* bar = dynamic_cast<SegmentedProgressBar*>(control(handle, controlId))) {
        // QProgressBar ignores a value outside its range and keeps the old one. Clamped, 120 in a
        // range of 0 to 100 fills the bar instead of leaving it where it was.
        bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    }
}

void QtWindowSystem::setButtonIcon(WindowHandle handle, int controlId, const char* iconName) {
    if (auto* button = qobject_cast<QAbstractButton*>(control(handle, controlId))) {
        // The picture at twice the pixels too, where there is one: Qt takes it on a screen of
        // two device pixels to each, the 32 x 32 one elsewhere.
        QIcon icon;
        for (const int side : {32, 64}) {
            const QImage image =
                readPng(QString(":/icons/%1-%2.png").arg(QString::fromUtf8(iconName)).arg(side));
            // A size whose picture could not be read is skipped. If neither is there, the empty
            // icon takes away whatever picture the button had.
            if (!image.isNull()) {
                icon.addPixmap(QPixmap::fromImage(image));
            }
        }
        button->setIcon(icon);
    }
}

void QtWindowSystem::setCheck(WindowHandle handle, int controlId, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(control(handle, controlId))) {
        // The program's own change sends no command, as only the user's changes do.
        const QSignalBlocker quiet(button);
        // A check box sends its command from the toggled signal, which the blocker holds back
        // until the end of this block.
        button->setChecked(checked);
    }
}

bool QtWindowSystem::isChecked(WindowHandle handle, int controlId) {
    auto* button = qobject_cast<QAbstractButton*>(control(handle, controlId));
    return button != nullptr && button->isChecked();
}

void QtWindowSystem::setTrackbarRange(WindowHandle handle, int controlId, int minimum,
                                      int maximum) {
    if (auto* slider = qobject_cast<QSlider*>(control(handle, controlId))) {
        slider->setRange(minimum, maximum);
        // Page Up and Page Down move by a fifth of the range.
        const long long range = static_cast<long long>(slider->maximum()) - slider->minimum();
        // The limits are read back because setRange raises a maximum that lies below the minimum.
        // A range of 0 to 100 gives steps of 20; 0 to 3 would give 0, so the step is kept at 1 or
        // more. The subtraction is done in long long, as the widest ranges do not fit an int.
        slider->setPageStep(static_cast<int>(std::max(1LL, range / 5)));
    }
}

void QtWindowSystem::setTrackbarPosition(WindowHandle handle, int controlId, int position) {
    if (auto* slider = qobject_cast<QSlider*>(control(handle, controlId))) {
        slider->setValue(position);  // kept within the range
    }
}

int QtWindowSystem::trackbarPosition(WindowHandle handle, int controlId) {
    auto* slider = qobject_cast<QSlider*>(control(handle, controlId));
    // A missing trackbar reads as 0, the same as one that stands at 0.
    return slider == nullptr ? 0 : slider->value();
}

PopupWindow* QtWindowSystem::popup(WindowHandle handle) const {
    // Null for an unknown handle and also for a window made by createWindow or runDialog, so the
    // calls meant for popups leave those windows alone.
    return dynamic_cast<PopupWindow*>(window(handle));
}

WindowHandle QtWindowSystem::createPopupWindow(const PopupStyle& style, WindowProcedure procedure,
                                               WindowHandle owner) {
    const WindowHandle handle = next_++;
    auto* created = new PopupWindow(*this, handle, style, procedure, widget(owner));
    windows_[handle] = created;
    // A popup gets Create but no Size message from here, unlike a window from createWindow.
    created->send(WindowMessage{MessageKind::Create});
    return handle;
}

void QtWindowSystem::setLayeredAttributes(WindowHandle handle, Rgb colourKey, std::uint8_t alpha) {
    if (PopupWindow* p = popup(handle)) {
        p->setLayered(colourKey, alpha);
    }
}

std::unique_ptr<Canvas> QtWindowSystem::paintWindow(WindowHandle handle) {
    PopupWindow* p = popup(handle);
    return p == nullptr ? nullptr : p->canvas();
}

Rgb QtWindowSystem::windowColour() {
    // White whatever the desktop's theme: a layered window's see-through colour is white,
    // and a dark theme's colour would stand as a box around what it shows.
    return Rgb{255, 255, 255};
}

Point QtWindowSystem::clientToScreen(WindowHandle handle, Point client) {
    QWidget* w = widget(handle);
    if (w == nullptr) {
        // Without a window there is no offset to add, so the point comes back unchanged.
        return client;
    }
    const QPoint screen = w->mapToGlobal(QPoint(client.x, client.y));
    return Point{screen.x(), screen.y()};
}

void QtWindowSystem::captureMouse(WindowHandle handle) {
    // Qt lets only visible widgets grab the mouse.
    if (QWidget* w = widget(handle); w != nullptr && w->isVisible()) {
        w->grabMouse();
    }
}

void QtWindowSystem::releaseMouse() {
    // Releases whichever of the program's widgets holds the mouse, so no handle is needed; with no
    // grabber it does nothing.
    if (QWidget* grabber = QWidget::mouseGrabber()) {
        grabber->releaseMouse();
    }
}

void QtWindowSystem::addTooltipTool(WindowHandle handle, int toolId, Rect rect) {
    if (PopupWindow* p = popup(handle)) {
        p->addTool(toolId, rect);
    }
}

void QtWindowSystem::setTooltipMaxWidth(WindowHandle handle, int pixels) {
    if (PopupWindow* p = popup(handle)) {
        p->setTipMaxWidth(pixels);
    }
}

void QtWindowSystem::describeControl(WindowHandle handle, int controlId, const char* name,
                                     const char* description) {
    if (QWidget* c = control(handle, controlId)) {
        const QString nameText = QString::fromUtf8(name);
        const QString descriptionText = QString::fromUtf8(description);
        // Setting a name or description announces a change to screen readers, so an unchanged one
        // is not set again.
        if (c->accessibleName() != nameText) {
            c->setAccessibleName(nameText);
        }
        if (c->accessibleDescription() != descriptionText) {
            c->setAccessibleDescription(descriptionText);
        }
    }
}

void QtWindowSystem::raiseWindow(WindowHandle handle) {
    // A hidden window is not shown by this. For a visible one, raise() changes the stacking order
    // and activateWindow() asks for the keyboard focus, which the window manager may refuse.
    if (QWidget* w = widget(handle); w != nullptr && w->isVisible()) {
        w->raise();
        w->activateWindow();
    }
}
