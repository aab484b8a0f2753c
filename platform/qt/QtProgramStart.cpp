/*
 * Starts other programs, either detached, where the caller learns only whether the start worked,
 * or watched until they end. A watched run reports through one of two signal handlers, one for a
 * failed start and one for an end. Arguments travel as a list with no shell, so spaces and quotes
 * need no escaping.
 */
#include "platform/qt/QtProgramStart.h"

#include <QProcess>
#include <QStringList>

namespace {

// Keeps the tail of the error output: of 10000 bytes the last 4096 are handed on, and shorter
// output whole.
constexpr qsizetype errorOutputBytes = 4096;

QStringList argumentList(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list.append(QString::fromStdString(argument));
    }
    return list;
}

}  // namespace

bool QtProgramStart::start(const std::string& program, const std::vector<std::string>& arguments) {
    return QProcess::startDetached(QString::fromStdString(program), argumentList(arguments));
}

void QtProgramStart::run(const std::string& program, const std::vector<std::string>& arguments,
                         std::function<void(const ProgramEnd&)> ended) {
    // Has no parent, so the handlers free it, with deleteLater because deleting it inside its own
    // signal would be unsafe.
    auto* process = new QProcess();
    process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    process->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, ended](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) {
                             return;  // a crash or a read error: finished follows
                         }
                         ProgramEnd end;
                         end.errorOutput = process->errorString().toStdString();
                         process->deleteLater();
                         ended(end);
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, ended](int exitCode, QProcess::ExitStatus status) {
                         ProgramEnd end;
                         end.started = true;
                         // A crash gives no meaningful exit code, so it becomes -1 while started
                         // stays true.
                         end.exitStatus = status == QProcess::NormalExit ? exitCode : -1;
                         const QByteArray output = process->readAllStandardError();
                         end.errorOutput = output.right(errorOutputBytes).toStdString();
                         process->deleteLater();
                         ended(end);
                     });
    process->start(QString::fromStdString(program), argumentList(arguments));
}
