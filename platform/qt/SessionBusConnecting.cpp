/*
 * Connects to the session bus on a helper thread, or starts none when the bus address is unknown.
 * The constructor first keeps that thread off its own processor, then passes it the caller's
 * processor mask through a promise. The thread waits for the mask before connecting, and the
 * destructor waits for the thread.
 */
#include "platform/qt/SessionBusConnecting.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnection>
#include <cstdlib>
#include <string>

#include "platform/linux/ThreadPlacement.h"

bool SessionBusConnecting::addressKnown() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat bus {};
    return runtime != nullptr && *runtime != '\0' &&
           stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode) &&
           bus.st_uid == getuid();
}

SessionBusConnecting::SessionBusConnecting() {
    if (!addressKnown()) {
        return;
    }
    thread_ = std::thread([placed = placed_.get_future()]() mutable {
        // Kept off the first thread's processor until here; Qt's bus thread, which the
        // connection starts (on this thread's processor), may then run on any.
        const cpu_set_t allowed = placed.get();
        sched_setaffinity(0, sizeof allowed, &allowed);
        QDBusConnection::sessionBus();
    });
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    keepAwayFromThisThread(thread_);
    // Without this value the thread would stay in get() and the destructor's join would never
    // return.
    placed_.set_value(allowed);
}

SessionBusConnecting::~SessionBusConnecting() {
    if (thread_.joinable()) {
        thread_.join();
    }
}
