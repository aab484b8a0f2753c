#include "platform/qt/QtFileChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include "platform/qt/QtWindowSystem.h"

QString QtFileChooser::startFolderFor(const std::string& current) {
    const QFileInfo file(QString::fromStdString(current));
    if (!current.empty() && file.isAbsolute() && file.absoluteDir().exists()) {
        return file.absolutePath();
    }
    return QDir::homePath();
}

bool QtFileChooser::chooseExistingFile(WindowHandle owner, const char* title,
                                       const char* filterName, const char* pattern,
                                       const char* defaultExtension, const std::string& current,
                                       std::string& path) {
    // On the heap behind a guard: the owner may go while the dialog waits (a SIGTERM ends
    // the program from inside this loop), and the dialog with it.
    QPointer<QFileDialog> dialog =
        new QFileDialog(windows_.widget(owner), QString(), startFolderFor(current));
    dialog->setWindowTitle(QString::fromUtf8(title));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // Qt takes the patterns from between the parentheses of the filter's name.
    const QString name = QString::fromUtf8(filterName);
    const QString patterns = QString::fromUtf8(pattern);
    dialog->setNameFilter(name.contains(patterns) ? name : QString("%1 (%2)").arg(name, patterns));
    dialog->setDefaultSuffix(QString::fromUtf8(defaultExtension));
    const bool chosen = dialog->exec() == QDialog::Accepted && dialog != nullptr &&
                        dialog->selectedFiles().size() == 1;
    if (chosen) {
        path = dialog->selectedFiles().first().toStdString();
    }
    delete dialog.data();
    return chosen;
}
