/*
 * Follows logind's sleep signal and holds a delay lock, so that the handler can run before the
 * system goes down. The lock is an open descriptor: closing it lets the sleep proceed, and a new
 * one is taken on each resume. A failed subscription ends the watch with a text, while a refused
 * lock is tolerated.
 */
#include "platform/qt/QtSleepEvents.h"

#include <unistd.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QTimer>

namespace {

constexpr const char* login1Service = "org.freedesktop.login1";
constexpr const char* login1Path = "/org/freedesktop/login1";
constexpr const char* login1Manager = "org.freedesktop.login1.Manager";
// The Inhibit call blocks its thread, so this bounds the wait to two seconds.
constexpr int login1TimeoutMs = 2000;

}  // namespace

QtSleepEvents::QtSleepEvents() = default;

QtSleepEvents::~QtSleepEvents() {
    releaseInhibitor();
}

bool QtSleepEvents::watch(void (*changed)(SleepEvent)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        failure_ = "no system bus: " + bus.lastError().message().toStdString();
        return false;
    }
    if (!bus.connect(login1Service, login1Path, login1Manager, "PrepareForSleep", this,
                     SLOT(prepareForSleep(bool)))) {
        failure_ = "logind's PrepareForSleep cannot be followed: " +
                   bus.lastError().message().toStdString();
        return false;
    }
    changed_ = changed;
    takeInhibitor();
    return true;
}

std::string QtSleepEvents::failureText() {
    return failure_;
}

void QtSleepEvents::takeInhibitor() {
    // One lock at a time: overwriting a held descriptor would leak it, and the leaked lock would
    // go on delaying each sleep.
    if (inhibitor_ >= 0) {
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager, "Inhibit");
    call << QStringLiteral("sleep") << QStringLiteral("Quenvor")
         << QStringLiteral("Reading the batteries before the sleep") << QStringLiteral("delay");
    const QDBusReply<QDBusUnixFileDescriptor> reply =
        QDBusConnection::systemBus().call(call, QDBus::Block, login1TimeoutMs);
    // Without the lock the reading before a sleep may come too late; the clocks still find
    // the sleep.
    if (reply.isValid() && reply.value().isValid()) {
        // The reply closes its own descriptor when it is destroyed, so the lock lasts only through
        // this duplicate.
        inhibitor_ = ::dup(reply.value().fileDescriptor());
    }
}

void QtSleepEvents::releaseInhibitor() {
    if (inhibitor_ >= 0) {
        ::close(inhibitor_);
        inhibitor_ = -1;
    }
}

void QtSleepEvents::prepareForSleep(bool sleeping) {
    if (!changed_) {
        return;
    }
    if (sleeping) {
        changed_(SleepEvent::Sleeping);
        releaseInhibitor();  // the reading is kept: the system may sleep
        return;
    }
    // Taken before the handler runs, so that a sleep following soon is delayed too.
    takeInhibitor();
    changed_(SleepEvent::Resumed);
    void (*changed)(SleepEvent) = changed_;
    // With this object as context, the pending call is dropped if the object goes first.
    QTimer::singleShot(resumeSettleMs, this, [changed] { changed(SleepEvent::Settled); });
}
