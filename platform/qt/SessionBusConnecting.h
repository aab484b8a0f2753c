#pragma once

#include <sched.h>

#include <future>
#include <thread>

// The session bus is connected on a thread of its own from just after Qt's application is
// made, while the ports and the main window's controls are set up on the first thread: the
// first control's text starts Qt's accessibility bridge, which looks for the accessibility
// bus on the session bus and would otherwise wait there for the whole connection. The panel
// icon uses the same connection later.
class SessionBusConnecting {
  public:
    SessionBusConnecting();
    ~SessionBusConnecting();
    SessionBusConnecting(const SessionBusConnecting&) = delete;
    SessionBusConnecting& operator=(const SessionBusConnecting&) = delete;

  private:
    std::promise<cpu_set_t> placed_;  // the processors the first thread may run on
    std::thread thread_;
};
