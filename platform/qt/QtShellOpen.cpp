/*
 * Runs the opener as a child process and passes its outcome to finished. The process object has no
 * parent and deletes itself once a signal has settled the outcome.
 */
#include "platform/qt/QtShellOpen.h"

#include <QProcess>
#include <memory>

void QtShellOpen::open(const std::string& path, std::function<void(bool)> finished) {
    auto* process = new QProcess();
    // Called once, whichever of the process's signals comes first.
    auto report = std::make_shared<std::function<void(bool)>>(std::move(finished));
    const auto done = [process, report](bool succeeded) {
        if (*report) {
            // A crash emits errorOccurred and then finished; emptying the shared function before
            // the call leaves the second signal nothing to call.
            auto callback = std::exchange(*report, nullptr);
            callback(succeeded);
        }
        // Deferred, because this runs inside a signal of the process.
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [done](QProcess::ProcessError) { done(false); });
    QObject::connect(process, &QProcess::finished, process,
                     [done](int code, QProcess::ExitStatus status) {
                         done(status == QProcess::NormalExit && code == 0);
                     });
    process->setProgram(program_);
    process->setArguments({QString::fromStdString(path)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start();
}
