#pragma once

#include <string>

#include "platform/SleepEvents.h"

// Sleep events that the test sends itself (send), or none at all (fails).
class FakeSleepEvents : public SleepEvents {
  public:
    bool fails = false;
    void (*changed)(SleepEvent) = nullptr;

    bool watch(void (*handler)(SleepEvent)) override {
        if (fails) {
            return false;
        }
        changed = handler;
        return true;
    }
    std::string failureText() override { return "no system bus: refused"; }
    void send(SleepEvent event) {
        if (changed != nullptr) {
            changed(event);
        }
    }
};
