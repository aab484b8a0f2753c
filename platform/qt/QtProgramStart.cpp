/*
 * Starts a detached process from UTF-8 strings; true means that it started, not that it later
 * succeeded.
 */
#include "platform/qt/QtProgramStart.h"

#include <QProcess>
#include <QStringList>

bool QtProgramStart::start(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list.append(QString::fromStdString(argument));
    }
    return QProcess::startDetached(QString::fromStdString(program), list);
}
