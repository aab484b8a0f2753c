#include "platform/qt/QtMessageBoxes.h"

#include <QMessageBox>
#include <QPointer>

#include "platform/qt/QtWindowSystem.h"

MessageAnswer QtMessageBoxes::show(WindowHandle owner, const char* text, const char* caption,
                                   MessageButtons buttons, MessageIcon icon) {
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
    // On the heap behind a guard: the owner may be destroyed while the box waits (a
    // SIGTERM ends the program from inside this loop), and with it the box.
    QPointer<QMessageBox> box =
        new QMessageBox(qtIcon, QString::fromUtf8(caption), QString::fromUtf8(text), standard,
                        windows_.widget(owner));
    const int answer = box->exec();
    delete box.data();
    if (buttons == MessageButtons::YesNo) {
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}
