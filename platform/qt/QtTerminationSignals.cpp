#include "platform/qt/QtTerminationSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <csignal>

#include "platform/linux/EndingSignal.h"
#include "platform/qt/QtMessageBoxes.h"
#include "platform/qt/QtWindowSystem.h"

namespace {

constexpr int endingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Both ends non-blocking: a flood of signals while no loop reads cannot block the handler.
int wakeSocket[2] = {-1, -1};

extern "C" void onEndingSignal(int) {
    const int saved = errno;
    noteEndingSignal();  // seen at once by waits and readings on any thread
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeSocket[1], &byte, 1);
    errno = saved;
}

}  // namespace

QtTerminationSignals::QtTerminationSignals(QtWindowSystem& windows, QtMessageBoxes& boxes)
    : windows_(windows), boxes_(boxes) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeSocket) != 0) {
        return;  // the signals keep their default action: the end without a save
    }
    notifier_ = std::make_unique<QSocketNotifier>(wakeSocket[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[64];
        while (::read(wakeSocket[0], bytes, sizeof bytes) > 0) {
        }
        end();
    });
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : endingSignals) {
        sigaction(signal, &action, nullptr);
    }
}

QtTerminationSignals::~QtTerminationSignals() {
    if (!notifier_) {
        return;
    }
    for (const int signal : endingSignals) {
        std::signal(signal, SIG_DFL);
    }
    notifier_.reset();
    ::close(wakeSocket[0]);
    ::close(wakeSocket[1]);
    wakeSocket[0] = wakeSocket[1] = -1;
}

void QtTerminationSignals::end() {
    if (arrived_) {
        return;
    }
    arrived_ = true;
    boxes_.endForTermination();
    windows_.postQuit(0);       // kept for the message loop if it has not begun
    QCoreApplication::exit(0);  // ends every loop that runs, modal ones included
}
