#include "platform/qt/SessionBusConnecting.h"

#include <QDBusConnection>

#include "platform/linux/ThreadPlacement.h"

SessionBusConnecting::SessionBusConnecting() : thread_([] { QDBusConnection::sessionBus(); }) {
    keepAwayFromThisThread(thread_);
}

SessionBusConnecting::~SessionBusConnecting() {
    thread_.join();
}
