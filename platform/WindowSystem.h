#pragma once

#include <cstdint>

#include "platform/WindowHandle.h"

// Windows and their controls, addressed by window handle and control id.
class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // Timers arrive at the window's procedure as timer messages with their id, also while a
    // modal dialog or message box is open. Setting a timer that exists restarts it.
    virtual void setTimer(WindowHandle window, int timerId, std::uint32_t intervalMs) = 0;
    virtual void killTimer(WindowHandle window, int timerId) = 0;

    virtual void enableControl(WindowHandle window, int controlId, bool enabled) = 0;
    virtual void setControlText(WindowHandle window, int controlId, const char* text) = 0;

    // Asks for the whole client area to be painted again, erasing the background first
    // when erase is set.
    virtual void invalidate(WindowHandle window, bool erase) = 0;
};
