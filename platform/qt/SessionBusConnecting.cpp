#include "platform/qt/SessionBusConnecting.h"

#include <QDBusConnection>

#include "platform/linux/ThreadPlacement.h"

SessionBusConnecting::SessionBusConnecting()
    : thread_([placed = placed_.get_future()]() mutable {
          // Kept off the first thread's processor until here; Qt's bus thread, which the
          // connection starts (on this thread's processor), may then run on any.
          const cpu_set_t allowed = placed.get();
          sched_setaffinity(0, sizeof allowed, &allowed);
          QDBusConnection::sessionBus();
      }) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    keepAwayFromThisThread(thread_);
    placed_.set_value(allowed);
}

SessionBusConnecting::~SessionBusConnecting() {
    thread_.join();
}
