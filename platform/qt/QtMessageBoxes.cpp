/*
 * Shows modal message boxes and turns the button pressed into the port's answer. Boxes can nest,
 * so open_ works as a stack that show pushes to and pops from around exec. Once ending_ is set,
 * texts go to report instead, for new calls and for boxes that the end closed while they waited.
 */
#include "platform/qt/QtMessageBoxes.h"

#include <QMessageBox>
#include <QPointer>
#include <string>

#include "platform/qt/QtWindowSystem.h"

MessageAnswer QtMessageBoxes::show(WindowHandle owner, const char* text, const char* caption,
                                   MessageButtons buttons, MessageIcon icon) {
    if (ending_) {
        return report(text, caption, buttons);
    }
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
        case MessageIcon::None:
            break;
        case MessageIcon::Question:
            qtIcon = QMessageBox::Question;
            break;
        case MessageIcon::Error:
            qtIcon = QMessageBox::Critical;
            break;
        case MessageIcon::Warning:
            qtIcon = QMessageBox::Warning;
            break;
        case MessageIcon::Information:
            qtIcon = QMessageBox::Information;
            break;
    }
    const QMessageBox::StandardButtons standard =
        buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    // On the heap behind a guard: the owner may be destroyed while the box waits, and with
    // it the box.
    QPointer<QMessageBox> box =
        new QMessageBox(qtIcon, QString::fromUtf8(caption), QString::fromUtf8(text), standard,
                        windows_.widget(owner));
    open_.push_back(box);
    const int answer = box->exec();
    // Nested loops unwind innermost first, so the last entry is this call's box.
    open_.pop_back();
    // Null if the owner took the box with it, and deleting null does nothing.
    delete box.data();
    if (ending_) {
        return report(text, caption, buttons);  // closed by the end: no one read it
    }
    if (buttons == MessageButtons::YesNo) {
        // Whatever is not Yes counts as No, a box destroyed with its owner included.
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

void QtMessageBoxes::endForTermination() {
    ending_ = true;
    // Rejecting ends a box's loop, but its entry is popped only after exec returns, so the list
    // stays unchanged during this walk.
    for (const QPointer<QMessageBox>& box : open_) {
        if (box) {
            box->reject();
        }
    }
}

MessageAnswer QtMessageBoxes::report(const char* text, const char* caption,
                                     MessageButtons buttons) {
    if (report_ != nullptr) {
        std::string line = std::string("quenvor: ") + caption + ": " + text;
        // Keeps the report to one line: "Low\nPlug in\n" becomes "Low Plug in".
        while (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        for (char& c : line) {
            c = c == '\n' ? ' ' : c;
        }
        report_->tell(line);
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}
