#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/WindowSystem.h"

// Windows that keep what was asked of them: timers, control states and texts, and a log
// of every call.
class FakeWindowSystem : public WindowSystem {
  public:
    std::map<std::pair<WindowHandle, int>, std::uint32_t> timers;  // running, with interval
    std::map<int, bool> enabled;
    std::map<int, std::string> texts;
    int invalidations = 0;
    std::vector<std::string> calls;

    void setTimer(WindowHandle window, int timerId, std::uint32_t intervalMs) override {
        timers[{window, timerId}] = intervalMs;
        calls.push_back("setTimer " + std::to_string(timerId) + " " + std::to_string(intervalMs));
    }
    void killTimer(WindowHandle window, int timerId) override {
        timers.erase({window, timerId});
        calls.push_back("killTimer " + std::to_string(timerId));
    }
    void enableControl(WindowHandle, int controlId, bool on) override {
        enabled[controlId] = on;
        calls.push_back((on ? "enable " : "disable ") + std::to_string(controlId));
    }
    void setControlText(WindowHandle, int controlId, const char* text) override {
        texts[controlId] = text;
        calls.push_back("text " + std::to_string(controlId) + " " + text);
    }
    void invalidate(WindowHandle, bool erase) override {
        ++invalidations;
        calls.push_back(erase ? "invalidate erase" : "invalidate");
    }
};
