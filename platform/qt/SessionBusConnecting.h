#pragma once

#include <sched.h>

#include <future>
#include <thread>

// The session bus is connected on a thread of its own from just after Qt's application is
// made, while the ports and the main window's controls are set up on the first thread: the
// first control's text starts Qt's accessibility bridge, which looks for the accessibility
// bus on the session bus and would otherwise wait there for the whole connection. The panel
// icon uses the same connection later.
//
// Only where the bus's address is known, so that connecting is a socket's connection. Where
// it is not, D-Bus starts a bus for the session through a child process; that is left to Qt
// as before, since a child forked beside the first thread's work could wait there for a lock
// that thread held at the fork.
class SessionBusConnecting {
  public:
    SessionBusConnecting();
    ~SessionBusConnecting();
    SessionBusConnecting(const SessionBusConnecting&) = delete;
    SessionBusConnecting& operator=(const SessionBusConnecting&) = delete;

    // Whether the environment names the session bus, as D-Bus finds it without starting one:
    // DBUS_SESSION_BUS_ADDRESS, or a socket "bus" of the user's in XDG_RUNTIME_DIR.
    static bool addressKnown();

  private:
    std::promise<cpu_set_t> placed_;  // the processors the first thread may run on
    std::thread thread_;
};
